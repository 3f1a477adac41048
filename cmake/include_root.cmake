# export_include_folder(TARGET FOLDER): targets linking TARGET can write #include "FOLDER/x.h", and
# nothing else of the source tree becomes reachable through it. FOLDER is relative to the source
# root (platform, install/ui, tools/common ...). The root holds one symbolic link, FOLDER, to the
# real folder, so a header of another folder can be included only by a target that links that
# folder's library: an include that points up or sideways in the layers fails to compile.
function(export_include_folder target folder)
  set(root ${PROJECT_BINARY_DIR}/include-roots/${target})
  get_filename_component(parent ${root}/${folder} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  if(NOT EXISTS ${root}/${folder})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${folder} ${root}/${folder} SYMBOLIC)
  endif()
  target_include_directories(${target} PUBLIC ${root})
endfunction()
