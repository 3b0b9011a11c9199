# The program's floors: each folder of src/ (and each room of src/platform/)
# is a static library of its own that links only the floors below it.
#
#   talvorin_floor(<name> FOLDER <folder under src> [SOURCES <files>…]
#                  [BELOW <floors>…] [LINKS <other libraries>…]
#                  [NO_EXTENDED] [SHARED_CODE])
#
# makes the library talvorin_<name> from SOURCES (relative to the folder),
# linked PUBLIC to talvorin_<floor> for each floor BELOW. Its sources see
# the headers of src/ through a view made for it in the build tree
# (build/…/floors/<name>/): its own folder and the folders of the floors
# below, directly and through them (with their private/ headers, which
# their public ones include). An include of a folder above, or beside, is therefore no
# file at all and stops the build at the compile step.
#
# A floor with no sources is an interface library of headers.
#
# Every floor is made once for each of TALVORIN_FLOOR_VARIANTS: default
# and, in the software build on x86-64, x87 (talvorin_<name>_x87: the same
# sources over the x87
# Extended, for the program talvorin_x87 that the soak compares with).
# The variant's floors link the same variant of the floors below. A floor
# that does not use Extended (NO_EXTENDED: it sees no floor that does) is
# made once, its variants names of the same library. SHARED_CODE builds it
# position independent, for the window module that links it too.

# The folder of the program's sources, wherever the project that includes
# this file stands (the fuzz targets' project has its own).
get_filename_component(TALVORIN_SOURCE_ROOT "${CMAKE_CURRENT_LIST_DIR}/../src" ABSOLUTE)

set(TALVORIN_FLOOR_VARIANTS default)
if(TALVORIN_HAS_X87 AND TALVORIN_EXTENDED STREQUAL "software")
  list(APPEND TALVORIN_FLOOR_VARIANTS x87)
endif()

# talvorin_variant_suffix(<variant> <out>): "" for the default variant,
# "_x87" for the other.
function(talvorin_variant_suffix variant out)
  if(variant STREQUAL "default")
    set(${out} "" PARENT_SCOPE)
  else()
    set(${out} "_${variant}" PARENT_SCOPE)
  endif()
endfunction()

# talvorin_floor_view(<name> <folders seen> <out>): the view's
# folder, made anew at each configure. A folder is shown by a link for each
# of its files and for its private/; its other subfolders are shown only
# when they are folders seen themselves, so that a room of src/platform/
# sees only the rooms below it.
function(talvorin_floor_view name folders out_dir)
  set(view "${PROJECT_BINARY_DIR}/floors/${name}")
  file(REMOVE_RECURSE "${view}")
  foreach(folder IN LISTS folders)
    set(source "${TALVORIN_SOURCE_ROOT}/${folder}")
    file(MAKE_DIRECTORY "${view}/${folder}")
    file(GLOB entries CONFIGURE_DEPENDS LIST_DIRECTORIES true RELATIVE "${source}" "${source}/*")
    foreach(entry IN LISTS entries)
      if(IS_DIRECTORY "${source}/${entry}")
        if(entry STREQUAL "private")
          file(CREATE_LINK "${source}/${entry}" "${view}/${folder}/${entry}" SYMBOLIC)
        endif()
      else()
        file(CREATE_LINK "${source}/${entry}" "${view}/${folder}/${entry}" SYMBOLIC)
      endif()
    endforeach()
  endforeach()
  set(${out_dir} "${view}" PARENT_SCOPE)
endfunction()

function(talvorin_floor name)
  cmake_parse_arguments(PARSE_ARGV 1 floor "NO_EXTENDED;SHARED_CODE" "FOLDER"
                        "SOURCES;BELOW;LINKS")
  if(NOT floor_FOLDER)
    message(FATAL_ERROR "talvorin_floor(${name}) needs a FOLDER")
  endif()
  # What this floor sees: its own folder and everything its floors below see.
  set(seen "${floor_FOLDER}")
  foreach(below IN LISTS floor_BELOW)
    get_property(below_seen GLOBAL PROPERTY TALVORIN_FLOOR_SEES_${below})
    if(NOT below_seen)
      message(FATAL_ERROR "talvorin_floor(${name}): floor '${below}' is not made yet")
    endif()
    list(APPEND seen ${below_seen})
  endforeach()
  list(REMOVE_DUPLICATES seen)
  set_property(GLOBAL PROPERTY TALVORIN_FLOOR_SEES_${name} "${seen}")
  talvorin_floor_view(${name} "${seen}" view)
  set_property(GLOBAL PROPERTY TALVORIN_FLOOR_VIEW_${name} "${view}")

  set(sources "")
  foreach(source IN LISTS floor_SOURCES)
    if(IS_ABSOLUTE "${source}" OR source MATCHES "^\\$<")
      list(APPEND sources "${source}")
    else()
      list(APPEND sources "${CMAKE_CURRENT_SOURCE_DIR}/${source}")
    endif()
  endforeach()

  foreach(variant_name IN LISTS TALVORIN_FLOOR_VARIANTS)
    talvorin_variant_suffix(${variant_name} variant)
    set(target talvorin_${name}${variant})
    if(floor_NO_EXTENDED AND NOT variant STREQUAL "")
      add_library(${target} ALIAS talvorin_${name})
      continue()
    endif()
    if(sources)
      add_library(${target} STATIC ${sources})
      target_include_directories(${target} PRIVATE "${view}")
      target_link_libraries(${target} PRIVATE talvorin_warnings)
      if(floor_SHARED_CODE)
        set_target_properties(${target} PROPERTIES POSITION_INDEPENDENT_CODE ON)
      endif()
      set(scope PUBLIC)
    else()
      add_library(${target} INTERFACE)
      set(scope INTERFACE)
    endif()
    foreach(below IN LISTS floor_BELOW)
      target_link_libraries(${target} ${scope} talvorin_${below}${variant})
    endforeach()
    if(floor_LINKS)
      target_link_libraries(${target} ${scope} ${floor_LINKS})
    endif()
  endforeach()
endfunction()
