// GDI of the API face: device contexts on 32-bit BGRA surfaces, memory DCs, compatible
// bitmaps and DIB sections, object selection, BitBlt, viewport origins and clip regions.
// Every window has a surface of its client size; GetDC and BeginPaint give DCs on it.
#pragma once

#include "platform/win32/win32_types.h"
#include "platform/win32/win32_window.h"

typedef void* HGDIOBJ;
DECLARE_HANDLE(HBITMAP);
DECLARE_HANDLE(HRGN);
DECLARE_HANDLE(HPEN);
DECLARE_HANDLE(HFONT);

struct BITMAPINFOHEADER {
  DWORD biSize;
  LONG biWidth;
  LONG biHeight;  // positive: bottom-up rows; negative: top-down
  WORD biPlanes;
  WORD biBitCount;
  DWORD biCompression;
  DWORD biSizeImage;
  LONG biXPelsPerMeter;
  LONG biYPelsPerMeter;
  DWORD biClrUsed;
  DWORD biClrImportant;
};

struct RGBQUAD {
  BYTE rgbBlue;
  BYTE rgbGreen;
  BYTE rgbRed;
  BYTE rgbReserved;
};

struct BITMAPINFO {
  BITMAPINFOHEADER bmiHeader;
  RGBQUAD bmiColors[1];
};

struct BITMAP {
  LONG bmType;
  LONG bmWidth;
  LONG bmHeight;
  LONG bmWidthBytes;
  WORD bmPlanes;
  WORD bmBitsPixel;
  LPVOID bmBits;
};

struct DIBSECTION {
  BITMAP dsBm;
  BITMAPINFOHEADER dsBmih;
  DWORD dsBitfields[3];
  HANDLE dshSection;
  DWORD dsOffset;
};

#define BI_RGB 0L
#define BI_BITFIELDS 3L
#define DIB_RGB_COLORS 0

// Raster operations of BitBlt.
#define SRCCOPY 0x00CC0020u
#define BLACKNESS 0x00000042u
#define WHITENESS 0x00FF0062u

// Region kinds answered by SelectClipRgn, GetClipBox and GetRgnBox.
#define RGN_ERROR 0
#define NULLREGION 1
#define SIMPLEREGION 2
#define COMPLEXREGION 3

// Object types.
#define OBJ_PEN 1
#define OBJ_BRUSH 2
#define OBJ_DC 3
#define OBJ_FONT 6
#define OBJ_BITMAP 7
#define OBJ_REGION 8
#define OBJ_MEMDC 10

#define HGDI_ERROR ((HGDIOBJ)(LONG_PTR)-1)
#define CLR_INVALID 0xFFFFFFFFu

// Device contexts.
HDC GetDC(HWND window);
int ReleaseDC(HWND window, HDC dc);
HDC CreateCompatibleDC(HDC dc);
BOOL DeleteDC(HDC dc);

// Bitmaps are 32-bit BGRA. A DIB section is zero-filled and hands out its bits pointer; only
// 32-bit BI_RGB sections are made. A compatible bitmap is 32-bit whatever the DC.
HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height);
HBITMAP CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section, DWORD offset);

// Objects. Selecting a bitmap answers the one it replaces (a memory DC starts with a 1 x 1
// stock bitmap); a bitmap is selected into at most one DC. Selecting a region sets a copy of
// it as the clip and answers the region kind. An object still selected is not deleted.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
BOOL DeleteObject(HGDIOBJ object);
int GetObjectA(HGDIOBJ object, int size, LPVOID buffer);
DWORD GetObjectType(HGDIOBJ object);
HGDIOBJ GetCurrentObject(HDC dc, UINT type);
BOOL GdiFlush();

// Copies pixels between DCs; the destination's clip and bounds limit it, and source pixels
// outside the source surface leave the destination as it was.
BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC src, int srcX, int srcY, DWORD rop);

// Logical coordinates are device coordinates moved by the viewport origin.
BOOL SetViewportOrgEx(HDC dc, int x, int y, LPPOINT old);
BOOL GetViewportOrgEx(HDC dc, LPPOINT origin);
BOOL OffsetViewportOrgEx(HDC dc, int dx, int dy, LPPOINT old);

// Regions and clipping. Clip regions are in device coordinates; the clip of a paint DC is
// also limited to the update region that BeginPaint took over.
HRGN CreateRectRgn(int left, int top, int right, int bottom);
HRGN CreateRectRgnIndirect(const RECT* rect);
int GetRgnBox(HRGN region, LPRECT rect);
int SelectClipRgn(HDC dc, HRGN region);
int GetClipBox(HDC dc, LPRECT rect);
// Whether any part of a rectangle in logical coordinates may be drawn.
BOOL RectVisible(HDC dc, const RECT* rect);

// ---- Drawing: pens, brushes, fonts, lines, shapes, fills, pixels and alpha blending ----
// Everything draws in logical coordinates (moved by the viewport origin) and only inside the
// DC's clip. A DC starts with BLACK_PEN, WHITE_BRUSH and SYSTEM_FONT selected and its current
// position at (0, 0).

struct LOGPEN {
  UINT lopnStyle;
  POINT lopnWidth;
  COLORREF lopnColor;
};

struct LOGBRUSH {
  UINT lbStyle;
  COLORREF lbColor;
  ULONG_PTR lbHatch;
};

#define LF_FACESIZE 32
struct LOGFONTA {
  LONG lfHeight;
  LONG lfWidth;
  LONG lfEscapement;
  LONG lfOrientation;
  LONG lfWeight;
  BYTE lfItalic;
  BYTE lfUnderline;
  BYTE lfStrikeOut;
  BYTE lfCharSet;
  BYTE lfOutPrecision;
  BYTE lfClipPrecision;
  BYTE lfQuality;
  BYTE lfPitchAndFamily;
  CHAR lfFaceName[LF_FACESIZE];
};

struct BLENDFUNCTION {
  BYTE BlendOp;
  BYTE BlendFlags;
  BYTE SourceConstantAlpha;
  BYTE AlphaFormat;
};

// Pen styles.
#define PS_SOLID 0
#define PS_DASH 1
#define PS_DOT 2
#define PS_NULL 5

// Brush styles and hatches.
#define BS_SOLID 0
#define BS_NULL 1
#define BS_HOLLOW BS_NULL
#define BS_HATCHED 2
#define HS_HORIZONTAL 0
#define HS_VERTICAL 1
#define HS_FDIAGONAL 2
#define HS_BDIAGONAL 3
#define HS_CROSS 4
#define HS_DIAGCROSS 5

// Font weights.
#define FW_DONTCARE 0
#define FW_NORMAL 400
#define FW_BOLD 700

// Stock objects.
#define WHITE_BRUSH 0
#define LTGRAY_BRUSH 1
#define GRAY_BRUSH 2
#define DKGRAY_BRUSH 3
#define BLACK_BRUSH 4
#define NULL_BRUSH 5
#define HOLLOW_BRUSH NULL_BRUSH
#define WHITE_PEN 6
#define BLACK_PEN 7
#define NULL_PEN 8
#define SYSTEM_FONT 13
#define DEFAULT_GUI_FONT 17

// GetDeviceCaps indices.
#define BITSPIXEL 12
#define PLANES 14
#define LOGPIXELSX 88
#define LOGPIXELSY 90

// Alpha blending.
#define AC_SRC_OVER 0x00
#define AC_SRC_ALPHA 0x01

HGDIOBJ GetStockObject(int object);
// Widths 0 and 1 are one pixel. A dotted pen wider than one pixel draws solid.
HPEN CreatePen(int style, int width, COLORREF color);
// BS_SOLID, BS_NULL and BS_HATCHED (the six HS_ hatches, painted over the DC's white
// background on an 8 x 8 grid fixed to the device origin).
HBRUSH CreateBrushIndirect(const LOGBRUSH* brush);
HBRUSH CreateSolidBrush(COLORREF color);

// Fills left..right-1, top..bottom-1 with the brush (a brush object or a system colour + 1).
int FillRect(HDC dc, const RECT* rect, HBRUSH brush);
// Outline with the selected pen on the rectangle's border pixels, inside filled with the
// selected brush; right and bottom are exclusive.
BOOL Rectangle(HDC dc, int left, int top, int right, int bottom);
BOOL InvertRect(HDC dc, const RECT* rect);
// Fills by the alternate (even-odd) rule with the selected brush, then outlines with the pen.
BOOL Polygon(HDC dc, const POINT* points, int count);
BOOL MoveToEx(HDC dc, int x, int y, LPPOINT old);
BOOL GetCurrentPositionEx(HDC dc, LPPOINT position);
// Draws from the current position up to, not including, (x, y), and moves there.
BOOL LineTo(HDC dc, int x, int y);
// CLR_INVALID outside the clip or the surface.
COLORREF GetPixel(HDC dc, int x, int y);
// Answers the colour set, or CLR_INVALID (-1) when the point is not drawable.
COLORREF SetPixel(HDC dc, int x, int y, COLORREF color);
// Source-over with premultiplied colours: destination = source + destination × (255 − source
// alpha) / 255, per channel and for alpha. Source and destination sizes must match (no
// stretching here) and the source rectangle must lie inside the source surface.
BOOL AlphaBlend(HDC dest, int x, int y, int width, int height, HDC src, int srcX, int srcY, int srcWidth,
                int srcHeight, BLENDFUNCTION blend);

// Fonts only make handles: the editor draws its text from bitmap fonts.
HFONT CreateFontIndirectA(const LOGFONTA* font);
// LOGPIXELSX / LOGPIXELSY answer 96, BITSPIXEL 32, PLANES 1; other indices 0.
int GetDeviceCaps(HDC dc, int index);
// number × numerator / denominator, rounded half away from zero; -1 when the denominator is 0
// or the result does not fit in an int.
int MulDiv(int number, int numerator, int denominator);
