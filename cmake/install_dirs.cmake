# Where an installed copy puts its files. The executable, data.EDB and data.EDT (and on
# Windows help.chm) share one private directory, because the program looks for its files beside its resolved
# executable; bin/ only holds a link to it.
include_guard(GLOBAL)
include(GNUInstallDirs)
# Fixed lib/, not CMAKE_INSTALL_LIBDIR: Debian's multiarch libdir is for shared libraries,
# a program's private directory lives in /usr/lib/<name>.
set(ORVANTA_INSTALL_PROGRAM_DIR "lib/orvanta" CACHE STRING
  "Private directory of the installed program and its data, relative to the prefix")
set(ORVANTA_APP_ID "org.orvanta.Orvanta")
