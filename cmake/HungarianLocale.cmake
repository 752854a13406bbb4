# The Linux locale hu_HU.UTF-8 that Wine runs under (cmake/wine-run.sh sets
# LANG and LC_ALL to it): Wine takes the ANSI code page 1250 from the name
# alone, but it converts command lines, environment and file names between
# the programs' Unicode and the Linux side's UTF-8 only when the locale
# exists. A fresh machine seldom has it, so it is compiled with localedef
# from the sources of Debian's `locales` package (tools/bootstrap.sh installs
# them) into the build tree, which the launcher gives Wine as LOCPATH; no
# root is needed. A build that cannot make it stops here: without it every
# Hungarian letter of a path or an argument would be lost silently.
set(VELMORA_LOCALE_DIR "${CMAKE_BINARY_DIR}/locale")
set(_hu_locale "${VELMORA_LOCALE_DIR}/hu_HU.UTF-8")

# Answers in ${out} whether hu_HU.UTF-8 loads from the build tree.
function(velmora_locale_loads out)
  execute_process(
    COMMAND env "LOCPATH=${VELMORA_LOCALE_DIR}" LC_ALL=hu_HU.UTF-8 locale charmap
    OUTPUT_VARIABLE charmap ERROR_QUIET RESULT_VARIABLE status
    OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(status EQUAL 0 AND charmap STREQUAL "UTF-8")
    set(${out} TRUE PARENT_SCOPE)
  else()
    set(${out} FALSE PARENT_SCOPE)
  endif()
endfunction()

velmora_locale_loads(_hu_locale_ok)
if(NOT _hu_locale_ok)
  find_program(VELMORA_LOCALEDEF localedef)
  if(NOT VELMORA_LOCALEDEF)
    message(FATAL_ERROR "localedef (Debian package libc-bin) is needed to make the hu_HU.UTF-8 locale for Wine")
  endif()
  foreach(_source /usr/share/i18n/locales/hu_HU /usr/share/i18n/charmaps/UTF-8.gz)
    if(NOT EXISTS "${_source}")
      message(FATAL_ERROR "${_source} is missing: the hu_HU.UTF-8 locale for Wine is made from the "
                          "sources of Debian's package 'locales' (run tools/bootstrap.sh)")
    endif()
  endforeach()
  file(REMOVE_RECURSE "${_hu_locale}")
  file(MAKE_DIRECTORY "${VELMORA_LOCALE_DIR}")
  execute_process(
    COMMAND "${VELMORA_LOCALEDEF}" -i hu_HU -f UTF-8 "${_hu_locale}"
    OUTPUT_VARIABLE _localedef_output ERROR_VARIABLE _localedef_output
    RESULT_VARIABLE _localedef_status)
  velmora_locale_loads(_hu_locale_ok)
  if(NOT _hu_locale_ok)
    message(FATAL_ERROR "localedef -i hu_HU -f UTF-8 ${_hu_locale} ended with ${_localedef_status}, "
                        "and the locale does not load:\n${_localedef_output}")
  endif()
  message(STATUS "Made the hu_HU.UTF-8 locale for Wine in ${VELMORA_LOCALE_DIR}")
endif()
