// Automation and property-page interfaces: IDispatch (declared only; nothing here calls it),
// ISpecifyPropertyPages, IPropertyPage and IPropertyPageSite.
#pragma once

#include "platform/com/objidl.h"
#include "platform/win32/win32_window.h"

// {00020400-0000-0000-C000-000000000046}
inline constexpr IID IID_IDispatch = {0x00020400, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
// {B196B28B-BAB4-101A-B69C-00AA00341D07}
inline constexpr IID IID_ISpecifyPropertyPages = {0xB196B28B, 0xBAB4, 0x101A, {0xB6, 0x9C, 0x00, 0xAA, 0x00, 0x34, 0x1D, 0x07}};
// {B196B28C-BAB4-101A-B69C-00AA00341D07}
inline constexpr IID IID_IPropertyPageSite = {0xB196B28C, 0xBAB4, 0x101A, {0xB6, 0x9C, 0x00, 0xAA, 0x00, 0x34, 0x1D, 0x07}};
// {B196B28D-BAB4-101A-B69C-00AA00341D07}
inline constexpr IID IID_IPropertyPage = {0xB196B28D, 0xBAB4, 0x101A, {0xB6, 0x9C, 0x00, 0xAA, 0x00, 0x34, 0x1D, 0x07}};

// Dispatch and locale identifiers; IDispatch and IPropertyPageSite::GetLocaleID use them.
typedef LONG DISPID;
typedef DWORD LCID;
// Declared only, so pointers to them can appear in IDispatch without any layout.
struct ITypeInfo;
struct DISPPARAMS;
struct VARIANT;
struct EXCEPINFO;

struct IDispatch : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID locale,
                                                  DISPID* ids) = 0;
  virtual HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID iid, LCID locale, WORD flags, DISPPARAMS* params,
                                           VARIANT* result, EXCEPINFO* exception, UINT* argError) = 0;

 protected:
  ~IDispatch() = default;
};

// A counted array of class identifiers; the block comes from CoTaskMemAlloc and the caller
// frees it with CoTaskMemFree.
struct CAUUID {
  ULONG cElems;
  GUID* pElems;
};

struct ISpecifyPropertyPages : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE GetPages(CAUUID* pages) = 0;

 protected:
  ~ISpecifyPropertyPages() = default;
};

// The Win32 face has no SIZE record yet; it belongs there once something else needs it.
struct SIZE {
  LONG cx;
  LONG cy;
};

struct PROPPAGEINFO {
  ULONG cb;
  LPOLESTR pszTitle;  // from the task allocator; the caller frees it
  SIZE size;
  // Like pszTitle, these come from the task allocator, and the caller frees them.
  LPOLESTR pszDocString;
  LPOLESTR pszHelpFile;
  DWORD dwHelpContext;
};

// Declared only, since accelerator translation receives it by pointer.
struct MSG;

// The container's side of a page: the page reports status changes to it and asks it for the locale
// and the container.
struct IPropertyPageSite : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE OnStatusChange(DWORD flags) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetLocaleID(LCID* locale) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetPageContainer(IUnknown** container) = 0;
  virtual HRESULT STDMETHODCALLTYPE TranslateAccelerator(MSG* message) = 0;

 protected:
  ~IPropertyPageSite() = default;
};

struct IPropertyPage : IUnknown {
  // Comes before Activate; a null site ends the page's use of the one it held.
  virtual HRESULT STDMETHODCALLTYPE SetPageSite(IPropertyPageSite* site) = 0;
  // Creates the page's window as a child of parent, inside rect.
  virtual HRESULT STDMETHODCALLTYPE Activate(HWND parent, const RECT* rect, BOOL modal) = 0;
  virtual HRESULT STDMETHODCALLTYPE Deactivate() = 0;
  virtual HRESULT STDMETHODCALLTYPE GetPageInfo(PROPPAGEINFO* info) = 0;
  // The objects whose properties the page edits; a count of 0 lets go of the ones held before.
  virtual HRESULT STDMETHODCALLTYPE SetObjects(ULONG count, IUnknown** objects) = 0;
  virtual HRESULT STDMETHODCALLTYPE Show(UINT command) = 0;
  virtual HRESULT STDMETHODCALLTYPE Move(const RECT* rect) = 0;
  // S_OK when the page has changes not yet applied, else S_FALSE.
  virtual HRESULT STDMETHODCALLTYPE IsPageDirty() = 0;
  // Writes the page's values into the objects given by SetObjects.
  virtual HRESULT STDMETHODCALLTYPE Apply() = 0;
  virtual HRESULT STDMETHODCALLTYPE Help(LPCOLESTR helpFolder) = 0;
  virtual HRESULT STDMETHODCALLTYPE TranslateAccelerator(MSG* message) = 0;

 protected:
  ~IPropertyPage() = default;
};
