// The control-surface page table of the Pro Tools module: the XML that tells Pro Tools how to
// lay the plug-in's controls out on control surfaces of each display size, which short names
// to show on small displays and which controls are stepped. It refers to controls by their
// long names, which it takes from the host controls' name table (and the master bypass's
// name), and finds the stepped controls from the product's control kinds, so the table
// follows any renaming. The build writes it (kv_make_page_table) and the module carries it.
#pragma once

#include <string>

// The whole table, ready to be stored byte for byte. Throws PtXmlError when a name cannot be
// written.
std::string RtasPageTableXml();
