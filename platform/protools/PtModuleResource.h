// Resources of a Pro Tools plug-in module: data the host reads from the module file, such as a
// control-surface page table, found by resource type, name and language. A module carries a
// resource as one section of its file named after the three; no code of the module reads it.
#pragma once

// The section that holds resource `name` of type `type` in language `language` (all three
// string literals, the language as its decimal number).
#define PT_RESOURCE_SECTION_PREFIX "ptrsrc."
#define PT_RESOURCE_SECTION(type, name, language) PT_RESOURCE_SECTION_PREFIX type "." name "." language

// Puts the bytes of `file` (a string literal the assembler can open, normally an absolute
// path given by the build) into the module as a resource. At namespace scope in one source
// file that is linked into the module itself (not from an archive nothing references).
#define PT_MODULE_RESOURCE_FILE(type, name, language, file) \
  __asm__(".pushsection \"" PT_RESOURCE_SECTION(type, name, language) "\",\"a\",@progbits\n" \
          ".incbin \"" file "\"\n"                                                          \
          ".popsection\n")
