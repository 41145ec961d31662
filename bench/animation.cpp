// AnimationPlayer::tick over 10,000 placeables, each playing its own
// looping animation of 30 key frames with position, Euler and scale
// curves, against a hand-written loop over the same key frames: it finds
// the segment, evaluates the cubic Bezier from the control points in double
// and builds T·Rz·Ry·Rx·S with Matrix operations. TickVsHandLoop times both
// in one run and reports tick_per_peer (the goal is at most 1.5) and the
// microseconds per object of each.
#include "gl/scene/animation.h"
#include "gl/scene/animation_player.h"
#include "gl/scene/keyframe.h"
#include "gl/scene/placeable.h"

#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

namespace {

using Orv::GL::Animation;
using Orv::GL::AnimationPlayer;
using Orv::GL::KeyFrame;
using Orv::GL::Matrix;
using Orv::GL::Placeable;
using Orv::GL::Transform;
using Orv::Time::TimeDelta;

constexpr unsigned object_count = 10000;
constexpr unsigned keyframe_count = 30;
// One frame step in the raw units that hand_tick divides by 1e6 to get seconds, so 16667 is about
// a sixtieth of a second.
const TimeDelta frame(16667);

// The minimal standard generator, for the same content in every run.
class Random {
public:
    float next(float low, float high)
    {
        // The state stays below 2147483647, so the product fits in 64 bits; from 1 the first state
        // is 48271, and the result lies between low and high.
        state = state * 48271 % 2147483647;
        return low + (high - low) * static_cast<float>(state) / 2147483647.0f;
    }

private:
    std::uint64_t state = 1;
};

using Values = std::array<double, 3>;

// One object of the hand-written loop: key frame times in seconds as the
// curves see them, and per quantity the 3k + 1 Bezier points of straight
// segments.
struct HandAnimation {
    // Each time goes through float, as the curves hold it, so both loops find the same segment.
    std::vector<double> times;
    // Position, Euler and scale, in that order; with 30 key frames each vector holds 3 * 29 + 1 =
    // 88 points.
    std::array<std::vector<Values>, 3> points;
    std::int64_t duration;
    std::int64_t elapsed = 0;
};

struct Scene {
    std::deque<Animation> animations;
    std::deque<Placeable> placeables;
    std::vector<HandAnimation> hand;
    std::deque<Placeable> hand_placeables;
    AnimationPlayer player;

    Scene()
    {
        Random r;
        for (unsigned i = 0; i < object_count; ++i) {
            Animation &a = animations.emplace_back();
            a.set_looping(true);
            HandAnimation h;
            std::array<Values, 3> last{};
            // One spacing per object, between 80000 and 120000 raw units, so all of an object's
            // key frames are evenly spaced.
            const std::int64_t interval = 80000 + static_cast<std::int64_t>(r.next(0, 40000));
            for (unsigned k = 0; k < keyframe_count; ++k) {
                const Values v[3] = {{r.next(-10, 10), r.next(-10, 10), r.next(-10, 10)},
                                     {r.next(-3, 3), r.next(-3, 3), r.next(-3, 3)},
                                     {r.next(0.5f, 2), r.next(0.5f, 2), r.next(0.5f, 2)}};
                Transform t;
                t.set_position(Transform::Vector3(float(v[0][0]), float(v[0][1]), float(v[0][2])));
                t.set_euler(Transform::Vector3(float(v[1][0]), float(v[1][1]), float(v[1][2])));
                t.set_scale(Transform::Vector3(float(v[2][0]), float(v[2][1]), float(v[2][2])));
                auto *keyframe = new KeyFrame;
                keyframe->set_transform(t);
                const TimeDelta time(interval * k);
                a.add_keyframe_owned(time, keyframe);

                h.times.push_back(static_cast<float>(time / Orv::Time::sec));
                for (unsigned q = 0; q < 3; ++q) {
                    Values stored;
                    for (unsigned c = 0; c < 3; ++c)
                        stored[c] = static_cast<float>(v[q][c]);
                    if (k > 0) {
                        Values p1, p2;
                        for (unsigned c = 0; c < 3; ++c) {
                            // Control points at the thirds make each segment a straight line: from
                            // 0 to 3 they are 1 and 2.
                            p1[c] = (2 * last[q][c] + stored[c]) / 3;
                            p2[c] = (last[q][c] + 2 * stored[c]) / 3;
                        }
                        h.points[q].push_back(p1);
                        h.points[q].push_back(p2);
                    }
                    h.points[q].push_back(stored);
                    last[q] = stored;
                }
            }
            h.duration = a.get_duration().raw();
            hand.push_back(std::move(h));
            // A deque never moves its elements on emplace_back, so each placeable keeps its
            // address as more are added.
            player.play(placeables.emplace_back(), a, 1);
            hand_placeables.emplace_back();
        }
    }

    void hand_tick(const TimeDelta &dt)
    {
        static const Matrix::Vector3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
        const std::int64_t step = (dt * 1.0f).raw();
        for (unsigned i = 0; i < object_count; ++i) {
            HandAnimation &h = hand[i];
            // Wraps like a looping animation; duration must be above zero.
            h.elapsed = (h.elapsed + step) % h.duration;
            // Narrowed to float to match the precision of the curves' time.
            const double t = static_cast<float>(static_cast<double>(h.elapsed) / 1e6);
            std::size_t s = 0;
            // Linear search that stops at the last segment, so s never passes size - 2; a time
            // equal to a key time stays in the earlier segment.
            while (s + 2 < h.times.size() && t > h.times[s + 1])
                ++s;
            const double u = (t - h.times[s]) / (h.times[s + 1] - h.times[s]);
            // Cubic Bernstein weights; at u = 0.5 they are 0.125, 0.375, 0.375 and 0.125.
            const double a = (1 - u) * (1 - u) * (1 - u), b = 3 * u * (1 - u) * (1 - u), c = 3 * u * u * (1 - u),
                         d = u * u * u;
            float v[3][3];
            for (unsigned q = 0; q < 3; ++q) {
                // Segment s starts at point 3s and uses the four points 3s to 3s + 3.
                const Values *p = &h.points[q][3 * s];
                for (unsigned k = 0; k < 3; ++k)
                    v[q][k] = static_cast<float>(a * p[0][k] + b * p[1][k] + c * p[2][k] + d * p[3][k]);
            }
            Matrix m;
            m.translate(Matrix::Vector3(v[0][0], v[0][1], v[0][2]));
            // Rotations in Z, Y, X order after the translation and before the scale, giving
            // T·Rz·Ry·Rx·S.
            m.rotate(v[1][2], axes[2]);
            m.rotate(v[1][1], axes[1]);
            m.rotate(v[1][0], axes[0]);
            m.scale(Matrix::Vector3(v[2][0], v[2][1], v[2][2]));
            hand_placeables[i].set_matrix(m);
        }
    }
};

// Built on the first call, before any timed loop, and shared by all three benchmarks, so each
// continues from the elapsed times the previous one left.
Scene &scene()
{
    static Scene s;
    return s;
}

void Tick(benchmark::State &state)
{
    Scene &s = scene();
    for (auto _: state)
        s.player.tick(frame);
    // Keeps the result observable so the ticks are not optimized away.
    benchmark::DoNotOptimize(s.placeables.front().get_matrix());
    state.SetItemsProcessed(state.iterations() * object_count);
}
BENCHMARK(Tick)->Unit(benchmark::kMillisecond);

void HandLoop(benchmark::State &state)
{
    Scene &s = scene();
    for (auto _: state)
        s.hand_tick(frame);
    benchmark::DoNotOptimize(s.hand_placeables.front().get_matrix());
    state.SetItemsProcessed(state.iterations() * object_count);
}
BENCHMARK(HandLoop)->Unit(benchmark::kMillisecond);

void TickVsHandLoop(benchmark::State &state)
{
    using Clock = std::chrono::steady_clock;
    Scene &s = scene();
    double tick = 0;
    double hand = 0;
    for (auto _: state) {
        // Both loops run in the same iteration, so load on the machine falls on both alike.
        const Clock::time_point start = Clock::now();
        s.player.tick(frame);
        const Clock::time_point middle = Clock::now();
        s.hand_tick(frame);
        hand += std::chrono::duration<double>(Clock::now() - middle).count();
        tick += std::chrono::duration<double>(middle - start).count();
    }
    const double objects = static_cast<double>(state.iterations()) * object_count;
    state.counters["tick_us_per_object"] = tick * 1e6 / objects;
    state.counters["peer_us_per_object"] = hand * 1e6 / objects;
    // Ratio of the summed times; below 1.5 meets the goal.
    state.counters["tick_per_peer"] = tick / hand;
}
BENCHMARK(TickVsHandLoop)->Unit(benchmark::kMillisecond);

} // namespace
