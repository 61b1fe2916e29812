# Passes when a binary holds (QO_PRESENT=1) or lacks (QO_PRESENT=0) a text.
#   cmake -DQO_FILE=<file> -DQO_TEXT=<text> -DQO_PRESENT=1|0 -P expect-text.cmake
file(STRINGS ${QO_FILE} found REGEX "${QO_TEXT}")
if(QO_PRESENT AND NOT found)
  message(FATAL_ERROR "${QO_FILE} lacks \"${QO_TEXT}\"")
elseif(NOT QO_PRESENT AND found)
  message(FATAL_ERROR "${QO_FILE} holds \"${QO_TEXT}\"")
endif()
