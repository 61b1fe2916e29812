# The Cocoa code with Apple's compiler and SDK: Objective-C++ with manual
# reference counting, as on GNUstep.
enable_language(OBJCXX)
set(CMAKE_OBJCXX_STANDARD 17)
set(CMAKE_OBJCXX_STANDARD_REQUIRED ON)
set(CMAKE_OBJCXX_EXTENSIONS OFF)
# The Cocoa classes keep their selectors with unnamed parts (createIPopupMenu::).
add_compile_options($<$<COMPILE_LANGUAGE:OBJCXX>:-Wno-missing-selector-name>)
