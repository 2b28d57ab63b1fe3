# Lists the include edges between the folders of src/ and fails on any that goes against the
# layering: an include of a layer above the includer's, of a Qt backend folder from outside
# the Qt folders, or of a Qt header outside them.
#
#   cmake -DSOURCE=<src> -DLAYERS=<a,b,...> -DQT_FOLDERS=<a/b,...> -P CheckLayering.cmake
#
# LAYERS are the layers from the bottom up, as src/CMakeLists.txt calls them; QT_FOLDERS the
# folders that may include Qt (a Qt backend such as platform/qt, or a layer of Qt forms). A Qt
# backend folder inside a layer is included only from itself and from the Qt layers.
string(REPLACE "," ";" layers "${LAYERS}")
string(REPLACE "," ";" qt_folders "${QT_FOLDERS}")

# The folders of src/ that may include Qt headers: the Qt backends and the Qt layers.
function(may_include_qt folder result)
  set(${result} FALSE PARENT_SCOPE)
  foreach(qt IN LISTS qt_folders)
    if(folder STREQUAL qt OR folder MATCHES "^${qt}/")
      set(${result} TRUE PARENT_SCOPE)
    endif()
  endforeach()
endfunction()

file(GLOB_RECURSE files RELATIVE ${SOURCE} ${SOURCE}/*.h ${SOURCE}/*.cpp)
list(SORT files)
set(faults "")
set(edges "")
foreach(file IN LISTS files)
  get_filename_component(folder ${file} DIRECTORY)
  string(REGEX MATCH "^[^/]+" layer ${folder})
  list(FIND layers ${layer} rank)
  if(rank LESS 0)
    list(APPEND faults "${file}: the folder ${layer} is no layer of src/CMakeLists.txt")
    continue()
  endif()
  may_include_qt(${folder} qt_allowed)
  file(STRINGS ${SOURCE}/${file} includes REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
  foreach(line IN LISTS includes)
    if(line MATCHES "#[ \t]*include[ \t]*<(Q[A-Za-z]*)>")
      if(NOT qt_allowed)
        list(APPEND faults "${file} includes <${CMAKE_MATCH_1}>: Qt is for the Qt backend and the Qt forms only")
      endif()
      continue()
    endif()
    if(NOT line MATCHES "#[ \t]*include[ \t]*\"(([^\"]+)/[^/\"]+)\"")
      continue()  # a system header, or one beside the includer
    endif()
    set(header ${CMAKE_MATCH_1})
    set(included ${CMAKE_MATCH_2})
    string(REGEX MATCH "^[^/]+" included_layer ${included})
    list(FIND layers ${included_layer} included_rank)
    set(edge "${folder} -> ${included}")
    list(APPEND edges "${edge}")
    if(included_rank LESS 0)
      list(APPEND faults "${file} includes ${header}: ${included_layer} is no layer")
    elseif(included_rank GREATER rank)
      list(APPEND faults "${file} includes ${header}: ${included_layer} is a layer above ${layer}")
    else()
      may_include_qt(${included} included_qt)
      may_include_qt(${included_layer} qt_layer)
      if(included_qt AND NOT qt_layer AND NOT qt_allowed)
        list(APPEND faults "${file} includes ${header}: ${included} is a Qt backend, for the Qt folders only")
      endif()
    endif()
  endforeach()
endforeach()

# The edges with the number of includes along each.
list(SORT edges)
list(APPEND edges "")  # ends the last run
set(previous "")
set(count 0)
foreach(edge IN LISTS edges)
  if(NOT edge STREQUAL previous AND count GREATER 0)
    message("${previous} (${count})")
    set(count 0)
  endif()
  set(previous "${edge}")
  math(EXPR count "${count} + 1")
endforeach()
message("layers from the bottom up: ${layers}")

if(faults)
  list(JOIN faults "\n" report)
  message(FATAL_ERROR "includes against the layering:\n${report}")
endif()
