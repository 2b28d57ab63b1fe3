# The layers of src/, called in order from the bottom up (the order of the design): a layer may
# include its own headers and those of the layers below it, never those of a layer above.
#
#   kesto_layer(<folder> [QT] [QT_PART <subfolder>])
#
# adds src/<folder> and gives every library and program defined there an include directory of
# its own, made of links named after the layers called so far (this one included), each to its
# folder in src/. Includes stay written as "layer/File.h"; a higher layer's header is simply not
# on the path, so an upward include fails to compile. A new layer is one more call in its place
# in src/CMakeLists.txt, nothing else:
#
#   kesto_layer(highlighters)      # above control
#   kesto_layer(keyeditor QT)      # QT: a layer of Qt forms, whose files may include Qt; its Qt
#                                  # libraries link kesto_platform_qt for the Qt backend
#
# QT_PART names the subfolder that holds the layer's Qt backend (platform/qt): a library of its
# own that the layer's folder link leaves out. Only what links that library (whose CMake code
# adds ${KESTO_QT_PART_INCLUDE} to its include directories) can include it.
#
# The layering test (tests/CMakeLists.txt, cmake/CheckLayering.cmake) lists every include edge
# between the folders of src/ against the same order.

set(KESTO_LAYER_LINKS ${CMAKE_BINARY_DIR}/layers)

# Links in Folder to every entry of src/Layer but those in Without, or one link to all of it.
function(kesto_link_layer Folder Layer Without)
  set(source ${PROJECT_SOURCE_DIR}/src/${Layer})
  if(Without STREQUAL "")
    file(CREATE_LINK ${source} ${Folder}/${Layer} SYMBOLIC)
    return()
  endif()
  # A file added to the folder later makes the build configure again, and so gets its link.
  file(GLOB entries LIST_DIRECTORIES true CONFIGURE_DEPENDS RELATIVE ${source} ${source}/*)
  file(MAKE_DIRECTORY ${Folder}/${Layer})
  foreach(entry IN LISTS entries)
    if(NOT entry IN_LIST Without)
      file(CREATE_LINK ${source}/${entry} ${Folder}/${Layer}/${entry} SYMBOLIC)
    endif()
  endforeach()
endfunction()

function(kesto_layer NAME)
  cmake_parse_arguments(PARSE_ARGV 1 ARG "QT" "QT_PART" "")
  set_property(GLOBAL APPEND PROPERTY KESTO_LAYERS ${NAME})
  if(ARG_QT)
    set_property(GLOBAL APPEND PROPERTY KESTO_QT_FOLDERS ${NAME})
  endif()
  if(ARG_QT_PART)
    set_property(GLOBAL APPEND PROPERTY KESTO_QT_FOLDERS ${NAME}/${ARG_QT_PART})
    set_property(GLOBAL PROPERTY KESTO_QT_PART_${NAME} ${ARG_QT_PART})
    set(KESTO_QT_PART_INCLUDE ${KESTO_LAYER_LINKS}/${NAME}-${ARG_QT_PART})
    file(REMOVE_RECURSE ${KESTO_QT_PART_INCLUDE})
    file(MAKE_DIRECTORY ${KESTO_QT_PART_INCLUDE}/${NAME})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/src/${NAME}/${ARG_QT_PART} ${KESTO_QT_PART_INCLUDE}/${NAME}/${ARG_QT_PART} SYMBOLIC)
  endif()

  set(include ${KESTO_LAYER_LINKS}/${NAME})
  file(REMOVE_RECURSE ${include})
  file(MAKE_DIRECTORY ${include})
  get_property(layers GLOBAL PROPERTY KESTO_LAYERS)
  foreach(layer IN LISTS layers)
    get_property(part GLOBAL PROPERTY KESTO_QT_PART_${layer})
    kesto_link_layer(${include} ${layer} "${part}")
  endforeach()

  add_subdirectory(${NAME})
  get_property(targets DIRECTORY ${NAME} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "UTILITY")
      continue()  # custom targets (generated resources) compile nothing
    elseif(type STREQUAL "EXECUTABLE")
      target_include_directories(${target} PRIVATE ${include})
    elseif(type STREQUAL "INTERFACE_LIBRARY")
      target_include_directories(${target} INTERFACE ${include})
    else()
      target_include_directories(${target} PUBLIC ${include})
    endif()
  endforeach()
endfunction()
