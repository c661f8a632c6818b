# Fails when a source folder includes a header of a folder above it, so the layers stay as the
# libraries link them. Run by the tests (ctest: include_direction):
#
#   cmake -DROOT=<source tree> -P cmake/check_include_direction.cmake
#
# Layers, lowest first; a file may include headers of its own layer and of the layers below.
# The DSP object framework and building blocks (effect/dsp) sit between the utilities and the
# plug-in framework: the framework's parameters bind DSP records, and its value types name the
# EQ types and knees of the DSP designs. The product's effect and its dialog descriptions share
# a layer. Tests are not checked: they exercise layers together (the preset manager through the
# editor's interfaces, the effect's plug-in object with its editor).
set(kv_layers
  "platform      0"
  "common/util  10"
  "effect/dsp   20"
  "common       30"
  "effect       40"
  "resources    40"
  "gui          50"
  "editor       60"
  "shells       70"
  "tools        80"
  "bench        80")

# Includes that go up, each with its reason: "<file>|<included header>".
set(kv_exceptions
  # The preset manager keeps the editor's frame and its parameter interface and calls them: the
  # frame's window parents the Save As dialog, the interface applies and matches presets.
  "common/VnPresetMgr.cpp|gui/CwFrame.h"
  "common/VnPresetMgr.cpp|gui/CwParamIFace.h"
  # The preset frame's tools menu runs the product editor's commands (About box, manual, web
  # pages); a plain preset frame runs them too, as the GUI tests check.
  "gui/CwPresetFrame.cpp|editor/CwAboutBox.h"
  "gui/CwPresetFrame.cpp|editor/CwHelpLinks.h"
  # The product's plug-in object creates the product editor.
  "effect/VnKelvarinePluginC.cpp|editor/CwKvGuiFrame.h")

# Folders of product code: they call the platforms' API faces only, never a host face (the
# headers through which tests and simulated hosts play the system, the user and the host).
set(kv_product_folders common effect resources gui editor shells)

cmake_minimum_required(VERSION 3.25)

if(NOT ROOT)
  message(FATAL_ERROR "Usage: cmake -DROOT=<source tree> -P check_include_direction.cmake")
endif()

# The layer of a path: the longest layer folder it lies in; "" outside every layer.
function(kv_layer_of path out_name out_rank)
  set(best_name "")
  set(best_rank "")
  foreach(entry IN LISTS kv_layers)
    string(REGEX MATCH "^([^ ]+) +([0-9]+)$" _ "${entry}")
    set(name "${CMAKE_MATCH_1}")
    set(rank "${CMAKE_MATCH_2}")
    string(LENGTH "${name}" length)
    string(LENGTH "${best_name}" best_length)
    if(length GREATER best_length AND (path STREQUAL name OR path MATCHES "^${name}/"))
      set(best_name "${name}")
      set(best_rank "${rank}")
    endif()
  endforeach()
  set(${out_name} "${best_name}" PARENT_SCOPE)
  set(${out_rank} "${best_rank}" PARENT_SCOPE)
endfunction()

set(globs "")
foreach(entry IN LISTS kv_layers)
  string(REGEX MATCH "^[^ ]+" folder "${entry}")
  list(APPEND globs "${ROOT}/${folder}/*.h" "${ROOT}/${folder}/*.cpp")
endforeach()
file(GLOB_RECURSE files RELATIVE "${ROOT}" ${globs})
list(REMOVE_DUPLICATES files)
list(SORT files)

set(problems "")
foreach(file IN LISTS files)
  get_filename_component(folder "${file}" DIRECTORY)
  kv_layer_of("${folder}" layer rank)
  file(STRINGS "${ROOT}/${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(line IN LISTS lines)
    string(REGEX MATCH "\"([^\"]+)\"" _ "${line}")
    set(header "${CMAKE_MATCH_1}")
    # Project headers are named from the top of the tree; a bare name is a neighbour or a
    # system header.
    if(NOT header MATCHES "/")
      continue()
    endif()
    get_filename_component(header_folder "${header}" DIRECTORY)
    kv_layer_of("${header_folder}" header_layer header_rank)
    if(header_layer STREQUAL "" OR "${file}|${header}" IN_LIST kv_exceptions)
      continue()
    endif()
    if(header_rank GREATER rank)
      list(APPEND problems "${file} includes ${header}: ${header_layer}/ lies above ${layer}/")
    endif()
    if(folder MATCHES "^effect/dsp(/|$)" AND header MATCHES "^(gui|platform)/")
      list(APPEND problems "${file} includes ${header}: the DSP includes no GUI or platform header")
    endif()
    string(REGEX MATCH "^[^/]+" top "${folder}")
    if(top IN_LIST kv_product_folders AND header MATCHES "^platform/.*(_host\\.h|/desktop\\.h)$")
      list(APPEND problems "${file} includes ${header}: product code uses no host face")
    endif()
    # shells/shared holds what every shell may use; it includes no shell itself.
    if(folder MATCHES "^shells/([^/]+)")
      set(shell "${CMAKE_MATCH_1}")
      if(header MATCHES "^shells/" AND NOT header MATCHES "^shells/(${shell}|shared)/")
        list(APPEND problems "${file} includes ${header}: a shell includes no other shell")
      endif()
    endif()
  endforeach()
endforeach()

list(LENGTH files checked)
if(problems)
  list(LENGTH problems count)
  list(JOIN problems "\n  " text)
  message(FATAL_ERROR "${count} include(s) against the layers:\n  ${text}\n"
                      "Move the code to the layer it belongs to, or pass what it needs down through an "
                      "interface; an include that must stay goes into kv_exceptions with its reason.")
endif()
message(STATUS "Include direction: ${checked} files checked")
