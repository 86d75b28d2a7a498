# Fills a program folder with the generic transducer models and the fixed tables made from
# them. Files that are already there are kept: a fitter's own tables are never replaced.
#   cmake -DSOURCE=<models source> -DDEST=<program folder> -P install_program_folder.cmake
foreach(pair "Mic Models/Generic microphone.txt;mic"
             "Rec Models/Generic receiver.txt;receiver")
  list(GET pair 0 model)
  list(GET pair 1 prefix)
  get_filename_component(folder "${DEST}/${model}" DIRECTORY)
  if(NOT EXISTS "${folder}")
    file(MAKE_DIRECTORY "${folder}")
    file(COPY "${SOURCE}/${model}" DESTINATION "${folder}")
  endif()
  # Several screens take all ten fixed tables or none: every free slot of the ten gets a
  # copy of the generic model.
  foreach(number RANGE 1 10)
    if(NOT EXISTS "${DEST}/${prefix}${number}.txt")
      file(COPY_FILE "${SOURCE}/${model}" "${DEST}/${prefix}${number}.txt")
    endif()
  endforeach()
endforeach()
