/*
 * Builds an XmlNode tree from a whole document in a single expat pass. ParseXml registers the
 * handlers below with a Reader as their shared user data. The first element that starts fills the
 * document's root, and each later one is appended to the innermost open element. Text goes to
 * whichever element is innermost when it arrives. The result is well-formed only when the parse
 * succeeds and a root was seen; otherwise error holds expat's message and line.
 */
#include "tests/shells/protools/XmlTree.h"

#include <expat.h>

std::string XmlNode::Attribute(const std::string& attribute) const {
  for (const auto& [key, value] : attributes)
    if (key == attribute) return value;
  return {};
}

std::vector<const XmlNode*> XmlNode::Children(const std::string& childName) const {
  std::vector<const XmlNode*> found;
  // The pointers point into this node's children vector, so they are only valid until that vector
  // changes.
  for (const XmlNode& child : children)
    if (child.name == childName) found.push_back(&child);
  return found;
}

const XmlNode* XmlNode::Child(const std::string& childName) const {
  for (const XmlNode& child : children)
    if (child.name == childName) return &child;
  return nullptr;
}

namespace {

struct Reader {
  XmlDocument* document;
  // The open elements, innermost last. A parent's children grow only while it is innermost,
  // so the pointers to the elements still open stay valid.
  std::vector<XmlNode*> open;
  bool rootSeen = false;
};

void OnDeclaration(void* data, const XML_Char* version, const XML_Char* encoding, int standalone) {
  XmlDocument& document = *static_cast<Reader*>(data)->document;
  document.version = version ? version : "";
  document.encoding = encoding ? encoding : "";
  document.standalone = standalone;
}

void OnStart(void* data, const XML_Char* name, const XML_Char** attributes) {
  Reader& reader = *static_cast<Reader*>(data);
  XmlNode* node = nullptr;
  // An empty stack means this element is the outermost one.
  if (reader.open.empty()) {
    node = &reader.document->root;
    reader.rootSeen = true;
  } else {
    reader.open.back()->children.emplace_back();
    node = &reader.open.back()->children.back();
  }
  node->name = name;
  // Expat passes attributes as a flat array of name, value, name, value and so on, ending in null.
  // For example {"a", "1", nullptr} gives one pair.
  for (const XML_Char** a = attributes; *a; a += 2) node->attributes.emplace_back(a[0], a[1]);
  reader.open.push_back(node);
}

void OnEnd(void* data, const XML_Char*) { static_cast<Reader*>(data)->open.pop_back(); }

void OnText(void* data, const XML_Char* text, int length) {
  Reader& reader = *static_cast<Reader*>(data);
  // Text that arrives while no element is open is dropped.
  if (!reader.open.empty()) reader.open.back()->text.append(text, static_cast<size_t>(length));
}

}  // namespace

XmlDocument ParseXml(const std::string& bytes) {
  XmlDocument document;
  Reader reader{&document, {}, false};
  XML_Parser parser = XML_ParserCreate(nullptr);
  XML_SetUserData(parser, &reader);
  XML_SetXmlDeclHandler(parser, OnDeclaration);
  XML_SetElementHandler(parser, OnStart, OnEnd);
  XML_SetCharacterDataHandler(parser, OnText);
  // XML_TRUE marks this as the final chunk, so the whole input is parsed in this one call.
  if (XML_Parse(parser, bytes.data(), static_cast<int>(bytes.size()), XML_TRUE) == XML_STATUS_OK) {
    document.wellFormed = reader.rootSeen;
  } else {
    document.error = std::string(XML_ErrorString(XML_GetErrorCode(parser))) + " at line " +
                     std::to_string(XML_GetCurrentLineNumber(parser));
  }
  XML_ParserFree(parser);
  return document;
}
