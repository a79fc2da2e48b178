/*
 * Builds a form design by appending to a single byte buffer that starts with the signature and
 * version. Nothing is patched later, so calls must come in the order of the stream. Beginning an
 * object, collection or item raises a shared depth count and End lowers it, and the bytes are
 * handed out only at depth zero.
 */
#include "design_writer.h"

#include <stdexcept>

#include "assets/design_format.h"

namespace stickpuff::tools {

namespace design = assets::design;

TDesignWriter::TDesignWriter()
    : out_{uint8_t(design::kSignature[0]), uint8_t(design::kSignature[1]),
           uint8_t(design::kSignature[2]), uint8_t(design::kSignature[3]), design::kVersion} {}

void TDesignWriter::Name(const std::string& name) {
  // The length has to fit the single byte in front of the name. Identifier values and set members
  // come through here too, so the same limit holds for them.
  if (name.size() > 255) throw std::length_error("design name too long: " + name);
  out_.push_back(uint8_t(name.size()));
  out_.insert(out_.end(), name.begin(), name.end());
}

void TDesignWriter::BeginObject(const std::string& class_name, const std::string& name) {
  // The outermost object has no record byte: the stream is that object.
  if (open_ > 0) out_.push_back(design::kObject);
  Name(class_name);
  Name(name);
  ++open_;
}

void TDesignWriter::Integer(const std::string& name, int32_t value) {
  out_.push_back(design::kInteger);
  Name(name);
  // The cast keeps the bits of a negative value: -1 is stored as 0xFFFFFFFF.
  PutU32(out_, uint32_t(value));
}

void TDesignWriter::Boolean(const std::string& name, bool value) {
  // The record byte is itself the value, so nothing follows the name.
  out_.push_back(value ? design::kTrue : design::kFalse);
  Name(name);
}

void TDesignWriter::String(const std::string& name, const std::string& value) {
  if (value.size() > 0xFFFF) throw std::length_error("design string too long");
  out_.push_back(design::kString);
  Name(name);
  PutU16(out_, uint16_t(value.size()));
  out_.insert(out_.end(), value.begin(), value.end());
}

void TDesignWriter::Ident(const std::string& name, const std::string& value) {
  out_.push_back(design::kIdent);
  Name(name);
  Name(value);
}

void TDesignWriter::Set(const std::string& name, const std::vector<std::string>& values) {
  if (values.size() > 255) throw std::length_error("design set too large");
  out_.push_back(design::kSet);
  Name(name);
  out_.push_back(uint8_t(values.size()));
  for (const std::string& v : values) Name(v);
}

void TDesignWriter::Binary(const std::string& name, const TBytes& value) {
  out_.push_back(design::kBinary);
  Name(name);
  PutU32(out_, uint32_t(value.size()));
  out_.insert(out_.end(), value.begin(), value.end());
}

void TDesignWriter::BeginCollection(const std::string& name) {
  out_.push_back(design::kCollection);
  Name(name);
  ++open_;
}

void TDesignWriter::BeginItem() {
  out_.push_back(design::kItem);
  ++open_;
}

void TDesignWriter::End() {
  // Keeps the depth from going below zero. The end byte is the same for every kind of container,
  // so only the count is checked.
  if (open_ == 0) throw std::logic_error("design End without Begin");
  out_.push_back(design::kEnd);
  --open_;
}

const TBytes& TDesignWriter::Bytes() const {
  if (open_ != 0) throw std::logic_error("design stream left open");
  return out_;
}

}  // namespace stickpuff::tools
