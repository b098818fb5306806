if(VORTANE_SANITIZE)
  add_compile_options(-fsanitize=${VORTANE_SANITIZE} -fno-omit-frame-pointer -fno-sanitize-recover=all)
  add_link_options(-fsanitize=${VORTANE_SANITIZE})
  # The platform's own checks of its rules (platform/graphics/checked.h).
  add_compile_definitions(VPM_CHECKED)
endif()
