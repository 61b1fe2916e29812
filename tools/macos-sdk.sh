# Sourced by build.sh and test.sh before they change folder: QO_MACOS_SDK, the
# Apple SDK folder of the Mac bundle, made absolute, so that a relative path
# names a folder from where the script was started.
if [ -n "${QO_MACOS_SDK:-}" ]; then
  QO_MACOS_SDK=$(realpath -m -- "$QO_MACOS_SDK")
  export QO_MACOS_SDK
fi

# Whether QO_MACOS_SDK names an Apple SDK folder.
qo_macos_sdk_found() { [ -n "${QO_MACOS_SDK:-}" ] && [ -d "$QO_MACOS_SDK/System/Library/Frameworks" ]; }
