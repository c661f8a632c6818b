/*
 * Builds the document text line by line in document_. Open writes a start tag and pushes the tag
 * and its attribute text onto open_; Text writes a whole element on one line; Close pops the
 * innermost open element and writes its end tag. Each line is indented by one tab per element
 * still open when it is written, so a start tag and its end tag share an indent. Names are checked
 * and text escaped before anything is appended, and rejected input throws PtXmlError.
 */
#include "tools/pagetable/PtXmlWriter.h"

namespace {

constexpr char kLineEnd[] = "\r\n";

bool IsNameChar(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

// Accepts only ASCII letters, digits and underscore, not starting with a digit; an empty name, or
// one such as "2nd" or "a-b", throws.
void CheckName(const std::string& name) {
  if (name.empty() || (name[0] >= '0' && name[0] <= '9')) throw PtXmlError("bad XML name '" + name + "'");
  for (char c : name)
    if (!IsNameChar(c)) throw PtXmlError("bad XML name '" + name + "'");
}

std::string Escaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    // Whether char is signed or not, a byte of 0x80 or above fails this test, so non-ASCII text
    // throws instead of being copied through.
    if (c < 0x20 || c > 0x7e) throw PtXmlError("text outside printable US-ASCII: '" + text + "'");
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '\'':
        out += "&apos;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

std::string AttributeText(const PtXmlWriter::Attributes& attributes) {
  std::string out;
  for (const auto& [name, value] : attributes) {
    CheckName(name);
    out += " " + name + "='" + Escaped(value) + "'";
  }
  return out;
}

}  // namespace

PtXmlWriter::PtXmlWriter() { Line("<?xml version='1.0' encoding='US-ASCII' standalone='yes'?>"); }

void PtXmlWriter::Line(const std::string& content) {
  // Open writes its line before pushing and Close pops before writing, so a start tag and its end
  // tag get the same number of tabs.
  document_.append(open_.size(), '\t');
  document_ += content;
  document_ += kLineEnd;
}

void PtXmlWriter::Open(const std::string& tag, const Attributes& attributes) {
  CheckName(tag);
  const std::string text = AttributeText(attributes);
  Line("<" + tag + text + ">");
  open_.push_back({tag, text});
}

void PtXmlWriter::Close() {
  if (open_.empty()) throw PtXmlError("nothing to close");
  const OpenElement element = open_.back();
  open_.pop_back();
  std::string line = "</" + element.tag + ">";
  // The comment repeats the start tag's attributes without its leading space; an attribute
  // value holding "--" would end the comment early.
  if (!element.attributes.empty()) {
    if (element.attributes.find("--") != std::string::npos) throw PtXmlError("'--' in " + element.attributes);
    line += "<!--" + element.attributes.substr(1) + "-->";
  }
  Line(line);
}

void PtXmlWriter::Text(const std::string& tag, const Attributes& attributes, const std::string& text) {
  CheckName(tag);
  Line("<" + tag + AttributeText(attributes) + ">" + Escaped(text) + "</" + tag + ">");
}

const std::string& PtXmlWriter::Document() const {
  // Throws instead of returning a document with unbalanced tags.
  if (!open_.empty()) throw PtXmlError("<" + open_.back().tag + "> is still open");
  return document_;
}
