# Run at install time for one component of the .deb; given package_root,
# doc_dir, man_page, license and changelog.

# Debian's name for the license file is copyright.
file(MAKE_DIRECTORY "${package_root}/${doc_dir}")
if(EXISTS "${package_root}/${doc_dir}/LICENSE")
  file(RENAME "${package_root}/${doc_dir}/LICENSE" "${package_root}/${doc_dir}/copyright")
else()
  file(COPY_FILE "${license}" "${package_root}/${doc_dir}/copyright")
endif()

# gzip -n leaves out the name and time stamp, so that the package is the same
# from one build to the next.
function(compress_into source target)
  execute_process(COMMAND gzip -9nc "${source}" OUTPUT_FILE "${target}"
                  RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "gzip failed on ${source}")
  endif()
endfunction()
compress_into("${changelog}" "${package_root}/${doc_dir}/changelog.gz")

if(EXISTS "${package_root}/${man_page}")
  compress_into("${package_root}/${man_page}" "${package_root}/${man_page}.gz")
  file(REMOVE "${package_root}/${man_page}")
endif()
