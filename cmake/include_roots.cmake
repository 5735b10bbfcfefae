# Each target sees the headers of the folders it links, and no others. Sources name a header
# from the top of the tree ("platform/ini_file.h"); a folder's library publishes a root of its
# own in the build tree that holds one link, named like the folder, to that folder. A header of
# app/ is then out of sight of modes/, and including it there fails to build.
include_guard(GLOBAL)

# orvanta_headers(<target> PUBLIC|PRIVATE <folder>...): <target> sees the headers of each folder
# (a path below the source tree, e.g. "platform"), and with PUBLIC so does whatever links it.
function(orvanta_headers target scope)
  foreach(folder ${ARGN})
    string(MAKE_C_IDENTIFIER ${folder} root_name)
    set(root ${CMAKE_BINARY_DIR}/include_roots/${root_name})
    if(NOT EXISTS ${root}/${folder})
      get_filename_component(link_dir ${root}/${folder} DIRECTORY)
      file(MAKE_DIRECTORY ${link_dir})
      file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${folder} ${root}/${folder} SYMBOLIC)
    endif()
    target_include_directories(${target} ${scope} ${root})
  endforeach()
endfunction()
