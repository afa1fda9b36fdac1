# textmodes_folder_executables(): one executable for each folder below the
# current source folder that holds sources, named after the folder
# (<name>/*.cpp -> <name>) and linked with the module library.
function(textmodes_folder_executables)
  file(GLOB dirs LIST_DIRECTORIES true CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*)
  foreach(dir ${dirs})
    if(IS_DIRECTORY ${dir})
      get_filename_component(name ${dir} NAME)
      file(GLOB srcs CONFIGURE_DEPENDS ${dir}/*.cpp)
      if(srcs)
        add_executable(${name} ${srcs})
        target_link_libraries(${name} PRIVATE textmodes)
      endif()
    endif()
  endforeach()
endfunction()
