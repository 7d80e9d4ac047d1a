# The build's dependencies, each checked when the tree is configured: a
# missing one stops here with its Debian package and the script that
# installs the whole set, instead of failing later in a compile or a link.
set(QM_INSTALL_HINT "run: bash scripts/install-deps.sh (or install the Debian package named)")

# qm_require_package(<find_package name> <Debian package> [extra find_package arguments...])
macro(qm_require_package name package)
  find_package(${name} ${ARGN} QUIET)
  if(NOT ${name}_FOUND)
    message(FATAL_ERROR "${name} was not found: it comes from the Debian package ${package}; ${QM_INSTALL_HINT}")
  endif()
endmacro()

# qm_require_header(<variable> <header> <Debian package> [path suffixes...])
function(qm_require_header var header package)
  find_path(${var} ${header} PATH_SUFFIXES ${ARGN})
  if(NOT ${var})
    message(FATAL_ERROR "${header} was not found: it comes from the Debian package ${package}; ${QM_INSTALL_HINT}")
  endif()
endfunction()

qm_require_package(ZLIB zlib1g-dev)
# libdeflate (Debian package libdeflate-dev) is optional: where it is found,
# the input streams inflate a whole file section in one call with it and
# zlib serves the rest; without it (or with QM_WITH_LIBDEFLATE off) zlib
# inflates everything.
option(QM_WITH_LIBDEFLATE "Inflate whole file sections with libdeflate where it is installed" ON)
set(QM_HAVE_LIBDEFLATE OFF)
if(QM_WITH_LIBDEFLATE)
  find_package(PkgConfig QUIET)
  if(PkgConfig_FOUND)
    pkg_check_modules(LIBDEFLATE QUIET IMPORTED_TARGET libdeflate)
  endif()
  if(LIBDEFLATE_FOUND)
    set(QM_HAVE_LIBDEFLATE ON)
  else()
    message(STATUS "libdeflate was not found (Debian package libdeflate-dev): zlib inflates every section")
  endif()
endif()
qm_require_package(Freetype libfreetype-dev)
foreach(header stb_image.h stb_image_write.h stb_image_resize.h)
  string(MAKE_C_IDENTIFIER "QM_STB_${header}" var)
  qm_require_header(${var} stb/${header} libstb-dev)
endforeach()
if(QM_BUILD_TESTS)
  qm_require_package(GTest libgtest-dev)
  # The tests draw texts in the kernel's default font.
  find_file(QM_DEFAULT_FONT DejaVuSans.ttf PATHS /usr/share/fonts/truetype/dejavu NO_DEFAULT_PATH)
  if(NOT QM_DEFAULT_FONT)
    message(FATAL_ERROR "the default font DejaVuSans.ttf was not found in /usr/share/fonts/truetype/dejavu: "
                        "it comes from the Debian package fonts-dejavu-core; ${QM_INSTALL_HINT}")
  endif()
  find_program(QM_QPDF qpdf)
  if(NOT QM_QPDF)
    message(FATAL_ERROR "qpdf was not found (the main job's tests check every PDF with it): it comes from the "
                        "Debian package qpdf; ${QM_INSTALL_HINT}")
  endif()
endif()
if(QM_BUILD_BENCH)
  qm_require_package(benchmark libbenchmark-dev)
endif()
