// How a program hands its resources to the platform. The program defines
// ProgramResources(); resource texts are UTF-8 and become 1251 when loaded.
#pragma once

#include "win/gdi.h"
#include "win/user.h"

struct StringResource {
  WORD id;
  LPCSTR text;  // UTF-8
};

struct NamedMenu {
  LPCSTR name;  // MAKEINTRESOURCE(id) or a string
  const MenuTemplate* menu;
};
struct NamedAccelerators {
  LPCSTR name;
  const AccelTable* table;
};
struct NamedDialog {
  LPCSTR name;
  const DialogTemplate* dialog;
};
// XPM text: the usual "width height colours chars-per-pixel" header, colour lines
// ("c #RRGGBB" or "c None"), then the rows.
struct NamedPicture {
  LPCSTR name;
  const char* const* xpm;
  int lineCount;
};

struct ResourceSet {
  const StringResource* strings;
  int stringCount;
  const NamedMenu* menus;
  int menuCount;
  const NamedAccelerators* accelerators;
  int acceleratorCount;
  const NamedDialog* dialogs;
  int dialogCount;
  const NamedPicture* bitmaps;
  int bitmapCount;
  const NamedPicture* icons;
  int iconCount;
};

// Resource lookup compares string names without regard to case.
bool ResourceNameEquals(LPCSTR a, LPCSTR b);

// Installs the resources that the given instance's loads will use. The platform's entry
// installs the program's own before WinMain; tests may install others.
void SetInstanceResources(HINSTANCE instance, const ResourceSet* resources);
const ResourceSet* GetInstanceResources(HINSTANCE instance);
