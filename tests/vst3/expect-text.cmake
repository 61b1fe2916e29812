# Passes when a binary holds (QO_PRESENT=1) or lacks (QO_PRESENT=0) each of some texts.
#   cmake -DQO_FILE=<file> -DQO_TEXTS=<text>[;<text>...] -DQO_PRESENT=1|0 -P expect-text.cmake
foreach(text IN LISTS QO_TEXTS)
  file(STRINGS ${QO_FILE} found REGEX "${text}")
  if(QO_PRESENT AND NOT found)
    message(SEND_ERROR "${QO_FILE} lacks \"${text}\"")
  elseif(NOT QO_PRESENT AND found)
    message(SEND_ERROR "${QO_FILE} holds \"${text}\"")
  endif()
endforeach()
