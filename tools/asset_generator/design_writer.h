#pragma once
// Writes a stored form design in the layout of src/assets/design_format.h.
// Calls nest like the design itself: BeginObject ... End, BeginCollection
// (BeginItem ... End)* End.

#include <cstdint>
#include <string>
#include <vector>

#include "stored_formats.h"

namespace stickpuff::tools {

class TDesignWriter {
 public:
  TDesignWriter();

  void BeginObject(const std::string& class_name, const std::string& name);
  void Integer(const std::string& name, int32_t value);
  void Boolean(const std::string& name, bool value);
  void String(const std::string& name, const std::string& value);
  void Ident(const std::string& name, const std::string& value);
  void Set(const std::string& name, const std::vector<std::string>& values);
  void Binary(const std::string& name, const TBytes& value);
  void BeginCollection(const std::string& name);
  void BeginItem();
  void End();

  // The finished stream; every Begin must have been closed by its End.
  const TBytes& Bytes() const;

 private:
  void Name(const std::string& name);
  TBytes out_;
  int open_ = 0;
};

}  // namespace stickpuff::tools
