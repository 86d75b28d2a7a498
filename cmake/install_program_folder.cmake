# Fills a program folder with the generic transducer models and the fixed tables made from
# them. Files that are already there are kept: a fitter's own tables are never replaced.
#   cmake -DSOURCE=<models source> -DDEST=<program folder> -P install_program_folder.cmake
foreach(pair "Mic Models/Generic microphone.txt;mic1.txt"
             "Rec Models/Generic receiver.txt;receiver1.txt")
  list(GET pair 0 model)
  list(GET pair 1 fixed)
  get_filename_component(folder "${DEST}/${model}" DIRECTORY)
  if(NOT EXISTS "${folder}")
    file(MAKE_DIRECTORY "${folder}")
    file(COPY "${SOURCE}/${model}" DESTINATION "${folder}")
  endif()
  # The fixed tables start at number 1: without it the screens read none.
  if(NOT EXISTS "${DEST}/${fixed}")
    file(READ "${SOURCE}/${model}" content)
    file(WRITE "${DEST}/${fixed}" "${content}")
  endif()
endforeach()
