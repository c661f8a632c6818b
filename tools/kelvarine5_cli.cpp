// The command-line host over the product's plug-in object, with the product's report.
#include <cstdio>

#include "common/VnPluginC.h"
#include "platform/win32/desktop.h"
#include "tools/CliHost.h"
#include "tools/KvCliReport.h"

int main(int argc, char** argv) {
  KvCliReport report;
  const int code = RunCliHost(argc, argv, gPlugin, &report, stdout, stderr);
  // The window system's tables are emptied while they all still exist: left to the end of the
  // process, a bitmap an editor left behind would be given back to a pixel pool destroyed
  // before it.
  desktop::Reset();
  return code;
}
