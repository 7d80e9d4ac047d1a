# Installation: the five libraries and the sample models as exported
# targets in the QmKernel:: namespace, their public headers under
# include/qmkernel/, a CMake package (find_package(QmKernel)), a
# pkg-config file (qmkernel.pc) and the guide's examples. Libraries carry a soname versioned from the
# project version and find each other through $ORIGIN, so an installed copy
# can move to any prefix.

include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(QM_INSTALL_INCLUDEDIR ${CMAKE_INSTALL_INCLUDEDIR}/qmkernel)
set(QM_INSTALL_CMAKEDIR ${CMAKE_INSTALL_LIBDIR}/cmake/QmKernel)

# qm_public_kernel_headers(<out-var> <root> <extra>...): the headers of
# the kernel a caller compiles against. A header is public when it declares
# something the library exports (QM_KERNEL_API), when a public header names
# its class (an argument or member a caller fills, such as a request
# record), or when it is one of the extra headers given (tables of statuses
# a caller compares with); every header or table a public header includes
# is public too, since a caller cannot compile without it. The rest
# (helpers of one area's sources) stays in the source tree.
function(qm_public_kernel_headers out root)
  file(GLOB_RECURSE candidates RELATIVE ${root} ${root}/*.h)
  set(pending ${ARGN})
  foreach(header IN LISTS candidates)
    file(STRINGS ${root}/${header} exported REGEX "QM_KERNEL_API" LIMIT_COUNT 1)
    if(exported)
      list(APPEND pending ${header})
    endif()
  endforeach()
  set(public)
  set(named_pass TRUE)
  while(pending)
    while(pending)
      list(POP_FRONT pending header)
      if(header IN_LIST public)
        continue()
      endif()
      list(APPEND public ${header})
      file(STRINGS ${root}/${header} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
      foreach(line IN LISTS lines)
        string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*$" "\\1" included "${line}")
        if(EXISTS ${root}/${included} AND NOT included IN_LIST public)
          list(APPEND pending ${included})
        endif()
      endforeach()
    endwhile()
    # Once: the headers whose class a public header names.
    if(named_pass)
      set(named_pass FALSE)
      set(text "")
      foreach(header IN LISTS public)
        file(READ ${root}/${header} content)
        string(APPEND text "${content}")
      endforeach()
      foreach(header IN LISTS candidates)
        if(NOT header IN_LIST public)
          get_filename_component(name ${header} NAME_WE)
          if(text MATCHES "[^A-Za-z0-9_]${name}[^A-Za-z0-9_]")
            list(APPEND pending ${header})
          endif()
        endif()
      endforeach()
    endif()
  endwhile()
  list(SORT public)
  set(${out} ${public} PARENT_SCOPE)
endfunction()

set(QM_INSTALLED_LIBRARIES QmOs QmKGeom QmFontMgr QmGeomLib QmKernel)
foreach(library IN LISTS QM_INSTALLED_LIBRARIES)
  set_target_properties(${library} PROPERTIES
    VERSION ${PROJECT_VERSION}
    SOVERSION ${PROJECT_VERSION_MAJOR}
    INSTALL_RPATH "$ORIGIN")
endforeach()

install(TARGETS ${QM_INSTALLED_LIBRARIES} QmSampleModels
  EXPORT QmKernelTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
  INCLUDES DESTINATION ${QM_INSTALL_INCLUDEDIR})

# The platform libraries' include folders hold only their interfaces.
foreach(platform os qmkgeom fontmgr)
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/platform/${platform}/include/
    DESTINATION ${QM_INSTALL_INCLUDEDIR}
    FILES_MATCHING PATTERN "*.h" PATTERN "*.def")
endforeach()

# The NURBS library's headers are all its interface.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/kernel/geomlib/
  DESTINATION ${QM_INSTALL_INCLUDEDIR}/geomlib
  FILES_MATCHING PATTERN "*.h" PATTERN "*.def")

qm_public_kernel_headers(QM_PUBLIC_KERNEL_HEADERS ${PROJECT_SOURCE_DIR}/kernel topology/QmTopologyStatus.h)
foreach(header IN LISTS QM_PUBLIC_KERNEL_HEADERS)
  get_filename_component(folder ${header} DIRECTORY)
  install(FILES ${PROJECT_SOURCE_DIR}/kernel/${header} DESTINATION ${QM_INSTALL_INCLUDEDIR}/${folder})
endforeach()

file(GLOB QM_SAMPLE_HEADERS ${PROJECT_SOURCE_DIR}/samples/*.h)
install(FILES ${QM_SAMPLE_HEADERS} DESTINATION ${QM_INSTALL_INCLUDEDIR}/samples)

# The guide's examples, as sources that build against the installed copy
# (share/qmkernel/examples).
install(DIRECTORY ${PROJECT_SOURCE_DIR}/examples/ DESTINATION ${CMAKE_INSTALL_DATADIR}/qmkernel/examples)

install(EXPORT QmKernelTargets NAMESPACE QmKernel:: DESTINATION ${QM_INSTALL_CMAKEDIR})
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/QmKernelConfig.cmake.in
  ${PROJECT_BINARY_DIR}/QmKernelConfig.cmake
  INSTALL_DESTINATION ${QM_INSTALL_CMAKEDIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/QmKernelConfigVersion.cmake
  VERSION ${PROJECT_VERSION}
  COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/QmKernelConfig.cmake ${PROJECT_BINARY_DIR}/QmKernelConfigVersion.cmake
  DESTINATION ${QM_INSTALL_CMAKEDIR})

# The .pc files name their prefix relative to their own folder: qmkernel for
# the kernel, qmkernel-samples for the sample models over it (as the CMake
# package's QmKernel::QmSampleModels).
file(RELATIVE_PATH QM_PC_PREFIX_FROM_PCFILEDIR /prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig /prefix)
foreach(package qmkernel qmkernel-samples)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/${package}.pc.in ${PROJECT_BINARY_DIR}/${package}.pc @ONLY)
  install(FILES ${PROJECT_BINARY_DIR}/${package}.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
endforeach()
