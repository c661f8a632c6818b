// One entry of a module's class-factory table: a COM class the module serves, the function
// that creates its objects, the routine told when the module loads and unloads, and the setup
// data a filter registers from. The module defines the table (g_Templates, g_cTemplates); the
// base classes' class factory, DllGetClassObject, DllCanUnloadNow, DllEntryPoint and server
// registration read it.
#pragma once

#include "platform/directshow/CUnknown.h"

struct AMOVIESETUP_FILTER;

// A new object without a reference, or null (with the reason in *hr) when it could not be made.
typedef CUnknown* (*LPFNNewCOMObject)(IUnknown* outer, HRESULT* hr);
// Called with TRUE when the module is loaded and FALSE when it is unloaded.
typedef void (*LPFNInitRoutine)(BOOL loading, const CLSID* clsid);

class CFactoryTemplate {
 public:
  const WCHAR* m_Name;
  const CLSID* m_ClsID;
  LPFNNewCOMObject m_lpfnNew;
  LPFNInitRoutine m_lpfnInit;
  const AMOVIESETUP_FILTER* m_pAMovieSetup_Filter;

  BOOL IsClassID(REFCLSID clsid) const { return m_ClsID && *m_ClsID == clsid ? TRUE : FALSE; }
  CUnknown* CreateInstance(IUnknown* outer, HRESULT* hr) const { return m_lpfnNew(outer, hr); }
};

// The module's table and its length.
extern CFactoryTemplate g_Templates[];
extern int g_cTemplates;
