# THIRDPARTY_LIBRARIES: the plug-in libraries of Debian's packages of other
# makers' plug-ins, which the third-party stage scans and the scan benchmark
# times. Those installed when the build is configured; installing or removing
# a package configures it again.
set(thirdparty_packages dpf-plugins-vst zam-plugins zynaddsubfx-vst amsynth)
execute_process(COMMAND dpkg -L ${thirdparty_packages} OUTPUT_VARIABLE thirdparty_listed
                ERROR_QUIET)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS /var/lib/dpkg/status)
string(REGEX MATCHALL "/usr/lib/vst/[^\n]+\\.so" THIRDPARTY_LIBRARIES "${thirdparty_listed}")
list(SORT THIRDPARTY_LIBRARIES)
