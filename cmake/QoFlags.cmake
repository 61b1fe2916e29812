# Compiler settings shared by every target of the project.
set(QO_SANITIZE "" CACHE STRING "Sanitizers for the Linux build (address,undefined or thread)")

# Audio results must not depend on contraction or fast-math.
add_compile_options(-ffp-contract=off -fno-fast-math)

if(QO_SANITIZE)
  add_compile_options(-fsanitize=${QO_SANITIZE} -fno-omit-frame-pointer -fno-sanitize-recover=all)
  add_link_options(-fsanitize=${QO_SANITIZE})
endif()

# Our own code builds warning-free; third-party code does not link this.
add_library(qo_warnings INTERFACE)
target_compile_options(qo_warnings INTERFACE -Wall -Wextra -Werror)

# The folder of dist/ that a target's deliverables go to.
if(WIN32 AND CMAKE_SIZEOF_VOID_P EQUAL 8)
  set(QO_TARGET_NAME win64)
elseif(WIN32)
  set(QO_TARGET_NAME win32)
else()
  set(QO_TARGET_NAME linux-x86_64)
endif()
