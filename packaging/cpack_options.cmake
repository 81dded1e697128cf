# Read by cpack once per generator: the Debian-only documents go into the
# .deb and nowhere else.
if(CPACK_GENERATOR STREQUAL "DEB")
  set(CPACK_CUSTOM_INSTALL_VARIABLES "NORVEL_DEBIAN_PACKAGE=ON")
endif()
