// Writes the fuzzers' seed corpus: small valid pictures, waves and designs made
// with the asset generator's writers, and near misses of each (cut short,
// lengths pointing past the end, odd chunk lengths, deep nesting); and maps
// and recordings (level_seeds.h).
// Usage: make_corpus CORPUS_DIR  (writes CORPUS_DIR/{dib,wave,design,tmx,tmj,recording}/*)

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "design_writer.h"
#include "level_seeds.h"
#include "raster.h"
#include "stored_formats.h"

namespace fs = std::filesystem;
using stickpuff::tools::TBytes;

namespace {

// Makes the folder on demand and replaces a file of the same name, so a second run writes over the
// first. Without binary mode, Windows would write each byte 10 as two.
void Write(const fs::path& dir, const std::string& name, const TBytes& bytes) {
  fs::create_directories(dir);
  std::ofstream(dir / name, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// A size past the end would add zeros instead of cutting.
TBytes Cut(TBytes b, size_t size) {
  b.resize(size);
  return b;
}
// Writes v lowest byte first: 0xFFFFFFFE becomes FE FF FF FF. The data must reach at least to at +
// 3.
TBytes Poke32(TBytes b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = uint8_t(v >> (8 * i));
  return b;
}

TBytes Picture(int w, int h) {
  stickpuff::tools::TRaster r(w, h, stickpuff::tools::kKeyBlue);
  // Gives every pixel its own colour: (3, 2) gets 120, 120, 7. Past x = 6 or y = 4 the casts would
  // wrap.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) r.Set(x, y, {uint8_t(40 * x), uint8_t(60 * y), 7});
  return stickpuff::tools::PictureData(r);
}

// Takes the length apart from the body, so a chunk can claim more than it holds. The id is copied
// as exactly four bytes, zeros included, and no pad byte is added.
void Append(TBytes& b, const char* id, uint32_t length, const TBytes& body) {
  b.insert(b.end(), id, id + 4);
  stickpuff::tools::PutU32(b, length);
  b.insert(b.end(), body.begin(), body.end());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s CORPUS_DIR\n", argv[0]);
    return 2;
  }
  const fs::path out = argv[1];

  const fs::path dib = out / "dib";
  Write(dib, "1x1", Picture(1, 1));
  Write(dib, "3x2-padded", Picture(3, 2));
  Write(dib, "4x3", Picture(4, 3));
  // The offsets 25, 9 and 13 patched in this group each lie 5 past the image size, width and
  // height of a Windows BITMAPINFOHEADER (20, 4 and 8).
  Write(dib, "image-size-zero", Poke32(Picture(2, 2), 25, 0));
  Write(dib, "cut-in-pixels", Cut(Picture(3, 2), 60));
  Write(dib, "cut-in-header", Cut(Picture(1, 1), 30));
  Write(dib, "huge-width", Poke32(Picture(2, 2), 9, 0x7FFFFFFF));
  Write(dib, "negative-height", Poke32(Picture(2, 2), 13, 0xFFFFFFFE));

  const fs::path wave = out / "wave";
  const TBytes samples = {128, 140, 150, 140, 128, 116, 106};  // odd: no pad byte follows
  Write(wave, "minimal-odd", stickpuff::tools::WaveFile(samples));
  Write(wave, "cut-in-data", Cut(stickpuff::tools::WaveFile(samples), 48));
  Write(wave, "data-length-past-end", Poke32(stickpuff::tools::WaveFile(samples), 40, 0xFFFFFF00));
  {
    const TBytes whole = stickpuff::tools::WaveFile(samples);
    TBytes b = Cut(whole, 12);
    // After the 12 bytes kept, 8 of chunk header and 3 of body end at 23, so the next chunk starts
    // at an odd offset.
    Append(b, "junk", 3, {1, 2, 3});
    Append(b, "fmt ", 16, TBytes(whole.begin() + 20, whole.begin() + 36));
    Append(b, "data", 2, {128, 129});
    Append(b, "\0\0\0\0", 0, {});
    Append(b, "data", 1, {200});
    Write(wave, "odd-chunk-then-zero-id", b);
  }
  {
    TBytes b = Cut(stickpuff::tools::WaveFile(samples), 12);
    // The body starts at 20, and 20 + 0xFFFFFFF0 is 4 in 32-bit arithmetic, which would lead a
    // reader back inside the file.
    Append(b, "LIST", 0xFFFFFFF0, {0, 0});
    Write(wave, "skip-past-end", b);
  }

  const fs::path design = out / "design";
  {
    stickpuff::tools::TDesignWriter w;
    w.BeginObject("TForm1", "Form1");
    w.String("Caption", "Form1");
    w.Integer("Width", 640);
    w.Ident("Position", "poDesktopCenter");
    w.BeginObject("TDXImageList", "DXImageList1");
    w.BeginCollection("Items");
    w.BeginItem();
    w.String("Name", "sky");
    w.Binary("Picture.Data", Picture(2, 2));
    w.Boolean("Transparent", false);
    w.End();
    w.End();
    w.End();
    w.BeginObject("TDXSound", "DXSound1");
    w.Boolean("AutoInitialize", true);
    w.Set("Options", {"soGlobalFocus", "soExclusive"});
    w.End();
    w.End();
    Write(design, "every-kind", w.Bytes());
    Write(design, "cut", Cut(w.Bytes(), w.Bytes().size() / 2));
  }
  {
    stickpuff::tools::TDesignWriter w;
    w.BeginObject("TForm1", "Form1");
    // With the form, 21 objects are open at once, hence one more End than this loop has objects.
    for (int i = 0; i < 20; ++i) w.BeginObject("T", "n");
    for (int i = 0; i < 21; ++i) w.End();
    Write(design, "too-deep", w.Bytes());
  }
  stickpuff::fuzz::WriteMapSeeds(out);
  stickpuff::fuzz::WriteRecordingSeeds(out);
  return 0;
}
