// What each component is: the codes the formats write, the text the record
// layout's header gives them, the default horizontal pair, and the header
// read back as every reader of the layout reads it.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "import/component_direction.h"
#include "import/record_header.h"

namespace rura::import {
namespace {

constexpr double kNone = -1;  // no azimuth

struct Code {
  const char* code;
  Direction direction;
  double azimuth;
};

TEST(ComponentDirection, CodesTheFormatsWrite) {
  const Direction h = Direction::horizontal, v = Direction::vertical, u = Direction::unknown;
  const Code table[] = {
      // K-NET, KiK-net
      {"NS", h, 0}, {"N-S", h, 0}, {"EW", h, 90}, {"E-W", h, 90}, {"UD", v, kNone}, {"U-D", v, kNone},
      {"NS1", h, 0}, {"EW2", h, 90}, {"UD2", v, kNone},
      // SMC, COSMOS, CSMIP: azimuths, the vertical, numbered horizontals
      {"360 deg", h, 0}, {"90 Deg", h, 90}, {"270 DEG", h, 270}, {"Up", v, kNone}, {"Down", v, kNone},
      {"H1", h, kNone}, {"H2", h, kNone},
      // ESM and SEED channel codes, PEER titles with a location
      {"HNE", h, 90}, {"HNN", h, 0}, {"HNZ", v, kNone}, {"BH1", h, kNone}, {"HN2", h, kNone},
      {"BH100", h, kNone}, {"BHZ00", v, kNone}, {"UP", v, kNone}, {"DWN", v, kNone},
      // GeoNet quadrant bearings
      {"S16W", h, 196}, {"S74E", h, 106}, {"N74E", h, 74}, {"N16W", h, 344}, {"N00E", h, 0}, {"N90E", h, 90},
      // Nothing stated: a bare number is a column, not an azimuth
      {"1", u, kNone}, {"column 2", u, kNone}, {"cm/s2", u, kNone}, {"", u, kNone}, {"400 deg", u, kNone},
      {"N95E", u, kNone},
  };
  for (const Code& c : table) {
    SCOPED_TRACE(c.code);
    const Orientation o = orientation_of_code(c.code);
    EXPECT_EQ(o.direction, c.direction);
    EXPECT_EQ(o.azimuth.has_value(), c.azimuth != kNone);
    if (o.azimuth && c.azimuth != kNone) {
      EXPECT_EQ(*o.azimuth, c.azimuth);
    }
    EXPECT_EQ(o.sensor, Sensor::one);
  }
}

TEST(ComponentDirection, HeaderTextReadsBack) {
  std::vector<Orientation> all;
  for (Direction d : {Direction::unknown, Direction::horizontal, Direction::vertical})
    for (Sensor s : {Sensor::one, Sensor::surface, Sensor::borehole}) {
      all.push_back({d, std::nullopt, s});
      if (d == Direction::horizontal)
        for (double a : {0.0, 90.0, 196.0, 359.5}) all.push_back({d, a, s});
    }
  for (const Orientation& o : all) {
    const std::string text = orientation_text(o);
    SCOPED_TRACE(text);
    const std::optional<Orientation> back = orientation_from_text(text);
    ASSERT_TRUE(back.has_value());
    EXPECT_TRUE(*back == o);
  }
  EXPECT_EQ(orientation_text({Direction::horizontal, 90.0, Sensor::one}), "90 deg");
  EXPECT_EQ(orientation_text({Direction::vertical, std::nullopt, Sensor::borehole}), "vertical, borehole");
  for (const char* not_one : {"zeros", "", "90 deg, attic", "sideways", "deg"})
    EXPECT_FALSE(orientation_from_text(not_one).has_value()) << not_one;
  EXPECT_EQ(normal_azimuth(360), 0);
  EXPECT_EQ(normal_azimuth(-90), 270);
}

TEST(ComponentDirection, DefaultPairIsTwoHorizontalsOfOneSensor) {
  const Orientation n{Direction::horizontal, 0.0, Sensor::one}, e{Direction::horizontal, 90.0, Sensor::one},
      up{Direction::vertical, std::nullopt, Sensor::one}, h{Direction::horizontal, std::nullopt, Sensor::one},
      unknown{}, n2{Direction::horizontal, 0.0, Sensor::surface}, e1{Direction::horizontal, 90.0, Sensor::borehole},
      e2{Direction::horizontal, 90.0, Sensor::surface};
  using Pair = std::optional<std::array<std::size_t, 2>>;
  struct Case {
    std::vector<Orientation> components;
    Pair pair;
  } cases[] = {
      {{h, up, h}, std::array<std::size_t, 2>{0, 2}},       // CSMIP H1, Up, H2
      {{n, up, e}, std::array<std::size_t, 2>{0, 2}},       // SMC a, b (Up), c
      {{up, n, e}, std::array<std::size_t, 2>{1, 2}},
      {{n, e, up}, std::array<std::size_t, 2>{0, 1}},
      {{n, up}, std::nullopt},                              // no pair
      {{n}, std::nullopt},
      {{up, unknown, unknown}, std::nullopt},               // one direction known: unknowns are not horizontals
      {{unknown, unknown, unknown}, std::array<std::size_t, 2>{0, 1}},  // nothing known: as the columns come
      {{unknown}, std::nullopt},
      {{n2, e1, e2}, std::array<std::size_t, 2>{0, 2}},     // one sensor
  };
  for (const Case& c : cases) EXPECT_EQ(default_horizontals(c.components), c.pair);
}

TEST(RecordHeader, ValuesAsTheProgramReadsThem) {
  // A byte-order mark, blank lines, either quote, a doubled quote, a line
  // end inside a quote, words.
  EXPECT_EQ(header_values("\xEF\xBB\xBF\n\n'a ''b'''\n\"c\"\"d\"\n\"e\nf\" word\n"),
            (std::vector<std::string>{"a 'b'", "c\"d", "ef", "word"}));
  EXPECT_EQ(header_values("\"a\"\r\n\"b\"\r\n"), (std::vector<std::string>{"a", "b"}));
  // Longer than the 40 characters the program keeps: whole.
  const std::string long_value(120, 'x');
  EXPECT_EQ(header_values("\"" + long_value + "\"\n", 1), std::vector<std::string>{long_value});
}

TEST(RecordHeader, WhatRuraImportWritesReadsBack) {
  const std::vector<std::string> names{"NS2", "UD2"};
  const std::vector<Orientation> orientations{{Direction::horizontal, 0.0, Sensor::surface},
                                              {Direction::vertical, std::nullopt, Sensor::surface}};
  const std::string components = components_text(names, orientations);
  EXPECT_EQ(components, "components: NS2 (0 deg, surface), UD2 (vertical, surface), none (zeros)");
  const RecordHeader h = read_record_header("\"K-NET ASCII: a.NS2, a.UD2\"\n\"event: origin 2000; station: FIX\"\n\"" +
                                            components + "\"\n\"unit: g\"\n0 1 2 0\n");
  EXPECT_EQ(h.source, "K-NET ASCII: a.NS2, a.UD2");
  EXPECT_EQ(h.event, "origin 2000");
  EXPECT_EQ(h.station, "FIX");
  ASSERT_EQ(h.components.size(), 3u);
  EXPECT_EQ(h.components[0].name, "NS2");
  EXPECT_TRUE(h.components[0].orientation == orientations[0]);
  EXPECT_TRUE(h.components[1].orientation == orientations[1]);
  EXPECT_TRUE(h.components[0].present && h.components[1].present);
  EXPECT_FALSE(h.components[2].present);
  EXPECT_EQ(h.unit, Unit::g);
  // A name of its own with commas or parentheses cannot break the list.
  EXPECT_EQ(components_text({"a, b (c)"}, {{}}), "components: a; b [c], none (zeros), none (zeros)");
}

TEST(RecordHeader, OlderAndHandWrittenHeaders) {
  // Names alone are read as codes; "units:" as "unit:"; no unit stated.
  RecordHeader h = read_record_header("'x'\n'components: H1, Up, H2'\n'units: cm/s^2'\n'y'\n");
  ASSERT_EQ(h.components.size(), 3u);
  EXPECT_EQ(h.components[0].orientation.direction, Direction::horizontal);
  EXPECT_EQ(h.components[1].orientation.direction, Direction::vertical);
  EXPECT_EQ(h.unit, Unit::cm_s2);
  h = read_record_header("\"made by hand\"\n\"components: 1, 2, 3\"\n\"test\"\n\"test\"\n");
  ASSERT_EQ(h.components.size(), 3u);
  EXPECT_EQ(h.components[2].name, "3");
  EXPECT_EQ(h.components[2].orientation.direction, Direction::unknown);
  EXPECT_FALSE(h.unit.has_value());
  // Bare azimuths, as the shared records and other tools write them; a bare
  // number that is the component's own position stays a position.
  struct Case {
    const char* components;
    Direction d[3];
    double azimuth[2];
  };
  const Case cases[] = {
      {"components: 360, 270, UP", {Direction::horizontal, Direction::horizontal, Direction::vertical}, {0, 270}},
      {"components: 90, 360, UP", {Direction::horizontal, Direction::horizontal, Direction::vertical}, {90, 0}},
      {"components: 1, 2, 3", {Direction::unknown, Direction::unknown, Direction::unknown}, {-1, -1}},
      {"components: 0, 90, Z", {Direction::horizontal, Direction::horizontal, Direction::vertical}, {0, 90}},
      {"components: 400, 2, 3", {Direction::unknown, Direction::unknown, Direction::unknown}, {-1, -1}},
  };
  for (const Case& c : cases) {
    h = read_record_header(std::string("\"x\"\n\"") + c.components + "\"\n\"unit: cm/s2\"\n\"y\"\n");
    ASSERT_EQ(h.components.size(), 3u) << c.components;
    for (int k = 0; k < 3; ++k) EXPECT_EQ(h.components[k].orientation.direction, c.d[k]) << c.components << " " << k;
    for (int k = 0; k < 2; ++k) {
      if (c.azimuth[k] >= 0) {
        EXPECT_EQ(h.components[k].orientation.azimuth, c.azimuth[k]) << c.components << " " << k;
      }
    }
  }
  h = read_record_header("\"a\"\n\"b\"\n\"c\"\n\"d\"\n");
  EXPECT_TRUE(h.components.empty());
  EXPECT_EQ(h.source, "a");
}

}  // namespace
}  // namespace rura::import
