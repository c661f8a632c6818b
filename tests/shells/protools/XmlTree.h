// An XML document read with expat into a tree, for tests that check documents the build makes.
#pragma once

#include <string>
#include <utility>
#include <vector>

struct XmlNode {
  std::string name;
  std::vector<std::pair<std::string, std::string>> attributes;  // in document order
  std::string text;                                             // character data directly inside, entities resolved
  std::vector<XmlNode> children;

  // An attribute's value; empty when the element has none of that name.
  std::string Attribute(const std::string& attribute) const;
  std::vector<const XmlNode*> Children(const std::string& childName) const;
  // The first child of that name; null when there is none.
  const XmlNode* Child(const std::string& childName) const;
};

struct XmlDocument {
  // False with the parser's message and line when the bytes are not well-formed XML.
  bool wellFormed = false;
  std::string error;
  // From the declaration; standalone is 1 for 'yes', 0 for 'no', -1 when absent.
  std::string version;
  std::string encoding;
  int standalone = -1;
  XmlNode root;
};

XmlDocument ParseXml(const std::string& bytes);
