/*
 * Paints bitmaps pixel by pixel from formulas, with no stored artwork. Integer hashing gives a
 * repeatable number per lattice point, value noise blends those numbers, and fractal noise stacks
 * several octaves into clouds, ridges, ripples and grain. The three public painters loop over rows
 * and columns, work out a colour in floating point with channels from 0 to 255, and hand it to a
 * Canvas, which clamps it to bytes and finally gives up its Image. Nothing is kept between calls,
 * so equal arguments paint equal pictures.
 */
#include "tools/cdrgen/samples/ProceduralImages.h"

#include <algorithm>
#include <cmath>

namespace tessaly::cdrgen::samples {

namespace {

// Mixes both coordinates and the seed in unsigned arithmetic, where overflow and negative
// coordinates simply wrap. The low 24 bits divided by 2^24 give a value from 0 up to but not
// including 1.
double hash(int x, int y, std::uint32_t seed)
{
    std::uint32_t h = std::uint32_t(x) * 374761393u + std::uint32_t(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return double(h & 0xffffff) / double(0x1000000);
}

// Eases t so that the slope is zero at 0 and 1; without it the borders of the noise cells would
// show as creases. For example 0.25 becomes 0.0625 * 2.5 = 0.15625.
double smooth(double t)
{
    return t * t * (3.0 - 2.0 * t);
}

double valueNoise(double x, double y, std::uint32_t seed)
{
    // Floor, unlike a plain cast, also rounds down below zero, so the fractions stay between 0 and
    // 1 on both sides of the origin.
    const int ix = int(std::floor(x)), iy = int(std::floor(y));
    const double fx = smooth(x - ix), fy = smooth(y - iy);
    const double a = hash(ix, iy, seed), b = hash(ix + 1, iy, seed);
    const double c = hash(ix, iy + 1, seed), d = hash(ix + 1, iy + 1, seed);
    // Blends along x on the upper and lower cell edge, then between the two results along y.
    return (a + (b - a) * fx) + ((c + (d - c) * fx) - (a + (b - a) * fx)) * fy;
}

// Fractal noise in [0, 1].
double fractal(double x, double y, std::uint32_t seed, int octaves = 4)
{
    double sum = 0.0, amplitude = 0.5, total = 0.0;
    for (int i = 0; i < octaves; ++i) {
        // Each octave gets its own seed, so the finer layers are not shrunken copies of the first
        // one.
        sum += amplitude * valueNoise(x, y, seed + std::uint32_t(i) * 101u);
        total += amplitude;
        x *= 2.0;
        y *= 2.0;
        amplitude *= 0.5;
    }
    // Four octaves weigh 0.5 + 0.25 + 0.125 + 0.0625 = 0.9375; dividing by that sum stretches the
    // result back to the full range. At least one octave is needed, or this is 0 / 0.
    return sum / total;
}

struct Color
{
    double r, g, b;
};

Color rgbOf(std::uint32_t hex)
{
    return {double((hex >> 16) & 0xff), double((hex >> 8) & 0xff), double(hex & 0xff)};
}

Color rgbOf(Rgb c)
{
    return {double(c.r), double(c.g), double(c.b)};
}

// Clamping t is part of the contract: the painters pass factors that run below 0 or past 1, such
// as depth * 1.4, and count on the blend stopping at either end colour.
Color lerp(Color a, Color b, double t)
{
    t = std::clamp(t, 0.0, 1.0);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// The result may leave the 0 to 255 range, as with the grass factor of up to 1.25; Canvas::set
// cuts it off.
Color scale(Color c, double f)
{
    return {c.r * f, c.g * f, c.b * f};
}

// Owns the picture while it is painted: rows from the top, three bytes per pixel, no padding.
// set() does not check its coordinates, so callers must stay inside the size given to the
// constructor. take() moves the pixels out and therefore comes last.
class Canvas
{
public:
    Canvas(int width, int height)
    {
        m_image.width = width;
        m_image.height = height;
        m_image.rgb.assign(std::size_t(width) * std::size_t(height) * 3, 0);
    }
    void set(int x, int y, Color c)
    {
        std::uint8_t *p = m_image.rgb.data() + (std::size_t(y) * std::size_t(m_image.width) + std::size_t(x)) * 3;
        p[0] = std::uint8_t(std::clamp(c.r, 0.0, 255.0));
        p[1] = std::uint8_t(std::clamp(c.g, 0.0, 255.0));
        p[2] = std::uint8_t(std::clamp(c.b, 0.0, 255.0));
    }
    Image take() { return std::move(m_image); }

private:
    Image m_image;
};

// Positions are fractions of the picture, with y growing downwards. The sun radius is a fraction
// of the height. The values in paletteOf are positional, so a new field or a changed order must be
// carried into each case there.
struct SceneryPalette
{
    Color skyTop, skyHorizon, sun, far, near, ground, water;
    double sunX, sunY, sunRadius;
    double horizon; // fraction of the height
    bool water_ = false;
    bool city = false;
};

SceneryPalette paletteOf(Scenery scenery)
{
    switch (scenery) {
    case Scenery::Sunset:
        return {rgbOf(0x2b1055),
                rgbOf(0xff9a5a),
                rgbOf(0xfff2c0),
                rgbOf(0x6b3a6b),
                rgbOf(0x3b1f3f),
                rgbOf(0x1f1020),
                rgbOf(0x000000),
                0.5,
                0.55,
                0.09,
                0.62,
                false,
                false};
    case Scenery::Sea:
        return {rgbOf(0x1e6fd9),
                rgbOf(0xbfe6ff),
                rgbOf(0xffffff),
                rgbOf(0x5a8fb0),
                rgbOf(0x2f6f8f),
                rgbOf(0xe8d6a0),
                rgbOf(0x1a7fb5),
                0.8,
                0.2,
                0.05,
                0.5,
                true,
                false};
    case Scenery::CityNight:
        return {rgbOf(0x050a1f),
                rgbOf(0x2a3d7a),
                rgbOf(0xf5f3ce),
                rgbOf(0x1b2140),
                rgbOf(0x0d1026),
                rgbOf(0x0a0a14),
                rgbOf(0x0f1633),
                0.8,
                0.18,
                0.04,
                0.7,
                false,
                true};
    case Scenery::Meadow:
        return {rgbOf(0x4aa3f0),
                rgbOf(0xdff3ff),
                rgbOf(0xfffbe0),
                rgbOf(0x7fb069),
                rgbOf(0x4c8c2b),
                rgbOf(0x6fbf3a),
                rgbOf(0x000000),
                0.2,
                0.18,
                0.06,
                0.55,
                false,
                false};
    case Scenery::Desert:
        return {rgbOf(0x3f8fd2),
                rgbOf(0xf6e3b4),
                rgbOf(0xffffff),
                rgbOf(0xd9a066),
                rgbOf(0xc27c3a),
                rgbOf(0xe8b77a),
                rgbOf(0x000000),
                0.7,
                0.2,
                0.06,
                0.6,
                false,
                false};
    case Scenery::Mountains:
    default:
        return {rgbOf(0x2f80d1),
                rgbOf(0xcfe8ff),
                rgbOf(0xffffff),
                rgbOf(0x8fa3bf),
                rgbOf(0x4f6d7a),
                rgbOf(0x3d6b35),
                rgbOf(0x2f6f9f),
                0.25,
                0.2,
                0.05,
                0.6,
                true,
                false};
    }
}

} // namespace

Image sceneryPhoto(int width, int height, Scenery scenery, std::uint32_t seed)
{
    // Each pixel is painted from back to front: sky, glow, sun, clouds, then ridges or buildings,
    // then the ground. A later layer replaces or tints the colour left by the earlier ones, so the
    // order of the blocks decides what hides what.
    const SceneryPalette p = paletteOf(scenery);
    Canvas canvas(width, height);
    const double aspect = double(width) / double(height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const double u = double(x) / width, v = double(y) / height;
            // Sky with a glow around the sun.
            Color c = lerp(p.skyTop, p.skyHorizon, std::pow(v / p.horizon, 1.3));
            // Scaling by the aspect ratio measures the horizontal distance in picture heights too,
            // which keeps the sun round in a wide picture.
            const double du = (u - p.sunX) * aspect, dv = v - p.sunY;
            const double distance = std::sqrt(du * du + dv * dv);
            c = lerp(c, p.sun, std::exp(-distance * distance / (p.sunRadius * p.sunRadius * 6.0)) * 0.6);
            if (distance < p.sunRadius)
                c = p.sun;
            if (v < p.horizon * 0.8 && !p.city) {
                // Only noise above 0.55 shows as cloud, which leaves gaps of clear sky: 0.8 gives
                // 0.25 * 1.6 = 40 percent white.
                const double cloud = fractal(u * 6.0, v * 14.0, seed + 7);
                c = lerp(c, rgbOf(0xffffff), std::max(0.0, cloud - 0.55) * 1.6);
            }
            // Two ranges of hills or mountains.
            const double farRidge = p.horizon - 0.18 * fractal(u * 3.0, 0.5, seed, 5);
            // The second noise coordinate is fixed, so a ridge depends on u alone and forms one
            // continuous skyline. Subtracting the noise raises it, because v grows downwards.
            const double nearRidge = p.horizon - 0.08 * fractal(u * 5.0, 3.5, seed + 31, 4) + 0.02;
            if (p.city) {
                const int column = int(u * 28.0);
                // One hash per column gives each of the 28 buildings a flat roof, 0.12 to 0.52 of
                // the picture height above the horizon.
                const double top = p.horizon - 0.12 - 0.4 * hash(column, 1, seed);
                if (v > top) {
                    c = p.far;
                    const int wx = int(u * width / 4.0), wy = int(v * height / 5.0);
                    // Windows are two by three pixels in a grid of four by five. The hash of the
                    // grid cell lights roughly 45 percent of them, each in one tint.
                    if ((x % 4) < 2 && (y % 5) < 3 && hash(wx, wy, seed + 3) > 0.55)
                        c = lerp(rgbOf(0xffd77a), rgbOf(0xfff3c4), hash(wx, wy, seed + 5));
                }
            } else {
                if (v > farRidge)
                    c = lerp(p.far, p.skyHorizon, 0.35 - (v - farRidge) * 1.5);
                // Snow is full white on the ridge line and fades out 0.05 below it; halfway down,
                // at 0.025, half of it is left. The near range is painted afterwards and covers
                // it.
                if (scenery == Scenery::Mountains && v > farRidge && v < farRidge + 0.05)
                    c = lerp(c, rgbOf(0xffffff), 1.0 - (v - farRidge) / 0.05);
                if (v > nearRidge)
                    c = lerp(p.near, p.ground, (v - nearRidge) * 3.0);
            }
            if (v > p.horizon) {
                // Runs from 0 at the horizon to 1 at the lower edge: with the horizon at 0.6, v =
                // 0.8 gives 0.5.
                const double depth = (v - p.horizon) / (1.0 - p.horizon);
                if (p.water_) {
                    // Reflection of the sky, broken up by ripples.
                    const double ripple = fractal(u * 40.0, v * 120.0, seed + 11, 2);
                    Color sky = lerp(p.skyHorizon, p.water, depth * 1.4);
                    c = lerp(sky, rgbOf(0xffffff), std::max(0.0, ripple - 0.62) * 2.0);
                    // The beach starts to blend in at a depth of 0.7 and is pure sand from 0.95
                    // on, where the factor reaches 1.
                    if (scenery == Scenery::Sea && depth > 0.7)
                        c = lerp(c, p.ground, (depth - 0.7) * 4.0);
                } else if (p.city) {
                    c = lerp(p.ground, p.water, fractal(u * 30.0, v * 60.0, seed + 13, 2));
                } else {
                    const double grass = fractal(u * 60.0, v * 30.0, seed + 17, 3);
                    c = scale(lerp(p.ground, p.near, grass * 0.8), 0.75 + 0.5 * depth);
                    // About 1.5 percent of the meadow pixels become blossoms; a second hash with
                    // another seed picks yellow or pink independently.
                    if (scenery == Scenery::Meadow && hash(x, y, seed + 19) > 0.985)
                        c = hash(x, y, seed + 23) > 0.5 ? rgbOf(0xffe14d) : rgbOf(0xff6fa8);
                }
            }
            canvas.set(x, y, c);
        }
    }
    return canvas.take();
}

Image fabric(int width, int height, Weave weave, Rgb first, Rgb second)
{
    Canvas canvas(width, height);
    const Color a = rgbOf(first), b = rgbOf(second);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            Color c = a;
            switch (weave) {
            case Weave::Plaid: {
                const bool vertical = (x % 24) < 8, horizontal = (y % 24) < 8;
                const bool thinV = (x % 24) == 14, thinH = (y % 24) == 14;
                // Where two bands cross the second colour takes 90 percent, in a single band 50
                // percent, elsewhere none. The pattern repeats every 24 pixels.
                c = vertical && horizontal ? lerp(a, b, 0.9) : (vertical || horizontal ? lerp(a, b, 0.5) : a);
                if (thinV || thinH)
                    c = lerp(c, rgbOf(0xffffff), 0.6);
                break;
            }
            case Weave::Stripes:
                // Dividing y by 3 shifts the pattern one pixel every three rows, so the stripes
                // slant. Six of every 16 pixels take the second colour.
                c = (x + y / 3) % 16 < 6 ? b : a;
                break;
            case Weave::Dots: {
                const int cx = (x / 12) * 12 + 6 + ((y / 12) % 2) * 6, cy = (y / 12) * 12 + 6;
                const double d = std::hypot(double(x - cx % width), double(y - cy));
                c = d < 3.5 ? b : a;
                break;
            }
            case Weave::Houndstooth: {
                const int cell = 8, tx = x % (2 * cell), ty = y % (2 * cell);
                const bool dark = (tx < cell) == (ty < cell);
                const bool tooth = (tx >= cell && ty < cell && (tx - cell) < (cell - ty) / 2)
                    || (tx < cell && ty >= cell && (ty - cell) < (cell - tx) / 2);
                c = (dark != (tx < cell)) || tooth ? b : a;
                break;
            }
            case Weave::Checker:
                c = ((x / 8) + (y / 8)) % 2 == 0 ? a : b;
                break;
            case Weave::Denim: {
                const double twill = ((x + y) % 4 < 2) ? 1.0 : 0.8;
                // Halving y makes the specks two pixels tall, like short threads, and the fixed
                // seed keeps them the same for any colours. The diagonal twill then darkens two of
                // every four pixels.
                c = scale(lerp(a, b, hash(x, y / 2, 3) * 0.35), twill);
                break;
            }
            }
            canvas.set(x, y, c);
        }
    }
    return canvas.take();
}

Image texture(int width, int height, Grain grain, Rgb first, Rgb second, std::uint32_t seed)
{
    Canvas canvas(width, height);
    const Color a = rgbOf(first), b = rgbOf(second);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const double u = double(x) / width, v = double(y) / height;
            double t = 0.0;
            switch (grain) {
            case Grain::Wood:
                // Without noise this makes nine full bands from top to bottom, since 18 half
                // periods fit in the height; the noise bends them into grain.
                t = 0.5 + 0.5 * std::sin((v * 18.0 + fractal(u * 4.0, v * 2.0, seed) * 6.0) * 3.14159);
                break;
            case Grain::Marble:
                t = 0.5 + 0.5 * std::sin((u * 6.0 + v * 3.0 + fractal(u * 5.0, v * 5.0, seed, 5) * 5.0) * 3.14159);
                // Cubing pushes middle values towards the first colour, 0.5 to 0.125, so the
                // second colour is left as narrow veins.
                t = std::pow(t, 3.0);
                break;
            case Grain::Paper:
                // Halved so that the paper never goes further than midway to the second colour.
                t = fractal(u * 40.0, v * 40.0, seed, 3) * 0.5;
                break;
            }
            canvas.set(x, y, lerp(a, b, t));
        }
    }
    return canvas.take();
}

} // namespace tessaly::cdrgen::samples
