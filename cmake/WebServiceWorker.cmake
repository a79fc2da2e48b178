# Writes the page's service worker from its template: the list of the page's
# files, and a build name that is a hash of their contents, so that any change
# to any of them makes a new worker and a new copy kept for playing offline.
#
#   cmake -DPAGE_DIR=DIR -DFILES=a,b,c -DTEMPLATE=service-worker.js.in -P WebServiceWorker.cmake
#
# writes DIR/service-worker.js. cmake/Web.cmake runs it whenever a file changes.
foreach(variable PAGE_DIR FILES TEMPLATE)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "WebServiceWorker.cmake needs -D${variable}=...")
  endif()
endforeach()
string(REPLACE "," ";" files "${FILES}")
set(hashes "")
set(listed "")
foreach(file ${files})
  if(NOT EXISTS "${PAGE_DIR}/${file}")
    message(FATAL_ERROR "The page has no ${file} in ${PAGE_DIR}")
  endif()
  file(SHA256 "${PAGE_DIR}/${file}" hash)
  string(APPEND hashes "${file} ${hash}\n")
  list(APPEND listed "\"${file}\"")
endforeach()
string(SHA256 build "${hashes}")
string(SUBSTRING "${build}" 0 16 STICKPUFF_PAGE_BUILD)
list(JOIN listed ", " STICKPUFF_PAGE_FILES)
configure_file("${TEMPLATE}" "${PAGE_DIR}/service-worker.js" @ONLY)
