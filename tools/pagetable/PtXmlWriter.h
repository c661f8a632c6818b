// Writes XML the way Pro Tools page tables are laid out: one element per line, lines ending in
// CR LF, one tab of indent per nesting level, attribute values in single quotes, and after the
// closing tag of every element that has attributes and holds other elements a comment that
// repeats those attributes ("</Page><!--num='1'-->"). Text and attribute values are escaped;
// only printable US-ASCII may be written.
#pragma once

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

class PtXmlWriter {
 public:
  using Attributes = std::vector<std::pair<std::string, std::string>>;

  // Starts the document with the declaration <?xml version='1.0' encoding='US-ASCII'
  // standalone='yes'?>.
  PtXmlWriter();

  // An element that holds other elements; Close ends it.
  void Open(const std::string& tag, const Attributes& attributes = {});
  void Close();
  // An element holding only text, on one line.
  void Text(const std::string& tag, const Attributes& attributes, const std::string& text);
  void Text(const std::string& tag, const std::string& text) { Text(tag, {}, text); }

  // The document; every element must have been closed.
  const std::string& Document() const;

 private:
  struct OpenElement {
    std::string tag;
    std::string attributes;  // as written in the start tag, with a leading space
  };

  void Line(const std::string& content);

  std::string document_;
  std::vector<OpenElement> open_;
};

// Thrown for a name or text that cannot be written as asked.
class PtXmlError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};
