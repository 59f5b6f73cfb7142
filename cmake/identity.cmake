# What names the program to the desktop and to packages, read by the install rules and by the
# tests of the installed program alike.

# The component id names the desktop entry, the icons and the AppStream data alike.
set(KORVANEL_APP_ID org.korvanel.Korvanel)
# The day PROJECT_VERSION was released; change both together.
set(KORVANEL_RELEASE_DATE 2026-12-23)
# No home page yet: while this is empty the AppStream data and the package name none, and the
# AppStream data shows no screenshot (it would be served from the home page).
set(KORVANEL_HOMEPAGE "" CACHE STRING "Home page named by the AppStream data and the package")
set(KORVANEL_MAINTAINER "Korvanel Developer <dev@korvanel.invalid>" CACHE STRING
    "Maintainer named by the Debian package")

# The hicolor sizes the PNG icons are made in, beside the scalable SVG.
set(KORVANEL_ICON_SIZES 16 24 32 48 64 128 256)
