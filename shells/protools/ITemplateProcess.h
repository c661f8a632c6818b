// The shell's own interface of a Pro Tools process, through which the editor side (the
// parameter interface, the editor window) reaches the process without knowing the library.
#pragma once

class CwFrame;

class ITemplateProcess {
 public:
  ITemplateProcess() = default;
  ITemplateProcess(const ITemplateProcess&) = delete;
  ITemplateProcess& operator=(const ITemplateProcess&) = delete;

  // Operations in slot order.
  virtual ~ITemplateProcess() = default;
  // A new 32-bit value of a control from the plug-in itself: the library stores it, tells the
  // host and applies it. Answers the library's result.
  virtual int PassControlValue(int control, int value) = 0;
  // The editor frame (the product's editor, on the toolkit's frame); null until one is built.
  virtual CwFrame* GetEditorFrame() = 0;
  // Meter channel index: the larger of the newest and the held peak, scaled so that full scale
  // is 2^31 (limited to 2147483647); 0.7 of it is held for the next read.
  virtual int ReadMeter(int index) = 0;
};
