# Sourced by run.sh and test.sh: the screen of the Xvfb server they start when there is no display.
# 24-bit colour, as Vulkan presentation needs, and room for a 640 x 480 window at any test position.
readonly XVFB_SCREEN="-screen 0 1280x1024x24"
