#include "panewright_host/desktop_scale.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

using panewright_host::scale_from_resources;

// Resource texts as an X server holds them (`xrdb -query`), and the scale each asks for.
TEST(DesktopScaleTest, TheScaleIsXftDpiOver96AndAnythingElseIsOne) {
  struct Case {
    std::string resources;
    double scale;
  };
  const std::string desktop = "*customization:\t-color\nXft.antialias:\t1\nXft.dpi:\t192\nXft.hinting:\t1\n";
  const Case cases[] = {
      {desktop, 2.0},
      {"Xft.dpi:\t144\n", 1.5},
      {"Xft.dpi:\t120", 1.25},                 // no newline after the last line
      {"  Xft.dpi :  168.0 \r\n", 1.75},       // blanks around the name and the value
      {"Xft.dpi:\t96\nXft.dpi:\t288\n", 3.0},  // a later line sets the resource again
      // Absent: no resources, other names, a name that only begins or ends the same, no colon.
      {"", 1.0},
      {"Xft.antialias:\t1\nXft.rgba:\trgb\n", 1.0},
      {"Xft.dpix:\t192\nMyXft.dpi:\t192\n", 1.0},
      {"Xft.dpi 192\n", 1.0},
      // Values that are no resolution.
      {"Xft.dpi:\n", 1.0},
      {"Xft.dpi:\thigh\n", 1.0},
      {"Xft.dpi:\t192dpi\n", 1.0},
      {"Xft.dpi:\t0\n", 1.0},
      {"Xft.dpi:\t-192\n", 1.0},
      {"Xft.dpi:\tnan\n", 1.0},
      {"Xft.dpi:\tinf\n", 1.0},
      // Resolutions outside the range windows follow are clamped to it.
      {"Xft.dpi:\t72\n", 1.0},
      {"Xft.dpi:\t384\n", 4.0},
      {"Xft.dpi:\t1e9\n", 4.0},
  };
  for (const Case& c : cases) EXPECT_EQ(scale_from_resources(c.resources), c.scale) << '"' << c.resources << '"';
}

}  // namespace
