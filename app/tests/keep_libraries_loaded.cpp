// SPDX-FileCopyrightText: 2026 The Tarvesco developers
// SPDX-License-Identifier: MIT

// Preloaded into the program's sanitizer runs: libraries are never unloaded, so that
// LeakSanitizer, which looks at exit, still sees what a library keeps in its own globals and
// names the library of each leak. Mesa's software driver, which Qt's Wayland platform loads and
// unloads again at exit, otherwise leaves a buffer that no one can name.

extern "C" int dlclose(void*) { return 0; }
