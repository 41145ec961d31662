/*
 * Turns timed key frames into curves and plays them back. Each add checks a key frame against the
 * last one and appends it with its time, recording uniform sizes and the armature; the public adds
 * then rebuild every curve: per transform quantity one three-value curve or one per component some
 * key frame sets, then one per uniform, each a Bezier spline shaped by control key frames.
 * Transform curves are also packed into flat tracks for matrix evaluation. The iterator steps
 * time, delivers events and evaluates; the loader reads file statements and builds curves once in
 * finish.
 */
#include "gl/scene/animation.h"

#include "core/bezier_spline.h"
#include "core/exceptions.h"
#include "core/vector.h"
#include "gl/exceptions.h"
#include "gl/scene/animation_event_observer.h"
#include "gl/scene/armature.h"
#include "gl/scene/pose.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <stdexcept>

namespace Orv::GL {

namespace {

// Unit axes indexed by component, for one-component rotations and for the three steps of an Euler
// rotation.
const Matrix::Vector3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};

// Curves see times as single-precision seconds.
double curve_seconds(const Time::TimeDelta &time)
{
    // The float cast rounds the time to single precision before it widens again, so curve knots
    // and the float evaluation times agree.
    return static_cast<float>(time / Time::sec);
}

const Transform::Vector3 &transform_part(const Transform &t, Animation::CurveTarget target)
{
    // Any other target reads the scale; callers pass only transform targets here.
    switch (target) {
    case Animation::POSITION:
        return t.get_position();
    case Animation::EULER:
        return t.get_euler();
    default:
        return t.get_scale();
    }
}

// The Bezier control points of one curve from the key frames for which
// get(key frame, values) returns true. Regular key frames without control
// key frames before them get straight segments; one control key frame makes
// a quadratic raised to a cubic; two are the cubic's inner points.
template<std::size_t N, class Get>
std::vector<typename Interpolate::Spline<double, N, 3>::Knot> control_points(
    const std::vector<Animation::TimedKeyFrame> &keyframes, Get get)
{
    using Knot = typename Interpolate::Spline<double, N, 3>::Knot;
    std::vector<Knot> points;
    // Control points seen since the last regular key frame; one segment takes at most two.
    unsigned pending = 0;
    for (const Animation::TimedKeyFrame &k: keyframes) {
        Knot p;
        if (!get(*k.keyframe, p.values))
            continue;
        p.x = curve_seconds(k.time);
        if (k.control) {
            // A control key frame before the first regular one has no segment to shape and is
            // dropped.
            if (points.empty())
                continue;
            if (++pending > 2)
                throw std::logic_error("too many control keyframes");
            points.push_back(p);
            continue;
        }
        // Example: values 0 then 3 with no controls give inner points 1 and 2, a cubic that moves
        // in a straight line; the inner points take the times of the segment's ends.
        if (pending == 0 && !points.empty()) {
            const Knot last = points.back();
            Knot a{last.x, {}};
            Knot b{p.x, {}};
            for (std::size_t c = 0; c < N; ++c) {
                a.values[c] = (2 * last.values[c] + p.values[c]) / 3;
                b.values[c] = (last.values[c] + 2 * p.values[c]) / 3;
            }
            points.push_back(a);
            points.push_back(b);
        } else if (pending == 1) {
            Knot &control = points.back();
            const Knot &start = points[points.size() - 2];
            Knot b{p.x, {}};
            for (std::size_t c = 0; c < N; ++c) {
                b.values[c] = (2 * control.values[c] + p.values[c]) / 3;
                control.values[c] = (start.values[c] + 2 * control.values[c]) / 3;
            }
            points.push_back(b);
        }
        // With two pending controls they are already the cubic's inner points and only the end is
        // added, so the list keeps one point plus three per segment.
        points.push_back(p);
        pending = 0;
    }
    // Controls after the last regular key frame end no segment and are dropped, keeping the size
    // at 1 + 3k.
    points.resize(points.size() - pending);
    return points;
}

template<unsigned N>
std::unique_ptr<Animation::Curve> uniform_curve(const std::vector<Animation::TimedKeyFrame> &keyframes,
                                                const std::string &name)
{
    // A key frame without this uniform adds no point to its curve.
    auto points = control_points<N>(keyframes, [&name](const KeyFrame &k, std::array<double, N> &values) {
        auto i = k.get_uniforms().find(name);
        if (i == k.get_uniforms().end())
            return false;
        for (unsigned c = 0; c < N; ++c)
            values[c] = i->second.values[c];
        return true;
    });
    // Component -1: a uniform curve covers all its values at once.
    return std::make_unique<Animation::ValueCurve<N>>(Animation::UNIFORM, -1, points);
}

// The factor of a transform curve of one or three values, multiplied in on
// the right.
void multiply_by(Matrix &matrix, Animation::CurveTarget target, int component, const float *v, unsigned n)
{
    Matrix::Vector3 full;
    // With one value only the chosen component of the vector is taken from v.
    if (n == 3)
        full = Matrix::Vector3(v[0], v[1], v[2]);
    switch (target) {
    case Animation::POSITION:
        if (n == 1)
            full[component] = v[0];
        matrix.translate(full);
        return;
    case Animation::EULER:
        if (n == 1) {
            matrix.rotate(v[0], axes[component]);
        } else {
            // Three angles rotate about z, then y, then x, each on the right, giving matrix · Rz ·
            // Ry · Rx; the per-component curves are packed in the same order.
            matrix.rotate(full[2], axes[2]);
            matrix.rotate(full[1], axes[1]);
            matrix.rotate(full[0], axes[0]);
        }
        return;
    default:
        if (n == 1) {
            // A single scale component leaves the other two axes at 1.
            full = Matrix::Vector3(1, 1, 1);
            full[component] = v[0];
        }
        matrix.scale(full);
        return;
    }
}

// A generated control key frame f of the way from p to k.
std::unique_ptr<KeyFrame> mix(const KeyFrame &p, const KeyFrame &k, float f)
{
    auto m = std::make_unique<KeyFrame>();
    const Transform &tp = p.get_transform();
    const Transform &tk = k.get_transform();
    // Position, Euler angles and scale are blended linearly, weight f on k: f 0 gives p's values,
    // f 1 gives k's.
    auto blend = [f](const Transform::Vector3 &a, const Transform::Vector3 &b) {
        Transform::Vector3 r;
        for (unsigned c = 0; c < 3; ++c)
            r[c] = a[c] * (1 - f) + b[c] * f;
        return r;
    };
    Transform t;
    t.set_position(blend(tp.get_position(), tk.get_position()));
    t.set_euler(blend(tp.get_euler(), tk.get_euler()));
    t.set_scale(blend(tp.get_scale(), tk.get_scale()));
    m->set_transform(t);
    // Only uniforms both key frames hold are blended; any other is absent from the result.
    for (const auto &[name, uk]: k.get_uniforms()) {
        auto i = p.get_uniforms().find(name);
        if (i == p.get_uniforms().end())
            continue;
        KeyFrame::AnimatedUniform u(uk.size, 0);
        for (unsigned c = 0; c < uk.size; ++c)
            u.values[c] = i->second.values[c] * (1 - f) + uk.values[c] * f;
        m->set_uniform(name, u);
    }
    return m;
}

} // namespace

Animation::Animation() = default;

Animation::~Animation() = default;

void Animation::set_armature(const Armature *a)
{
    // The armature changes only while there are no key frames, or is set again to the one it has.
    if (!keyframes.empty() && a != armature)
        throw invalid_operation("Animation::set_armature");
    armature = a;
}

void Animation::add_keyframe(const Time::TimeDelta &time, const KeyFrame &keyframe)
{
    add(time, &keyframe, false, false);
    // Each public add of a regular key frame rebuilds every curve, so an iterator sees it at once.
    create_curves();
}

void Animation::add_keyframe_owned(const Time::TimeDelta &time, KeyFrame *keyframe)
{
    add(time, keyframe, false, true);
    create_curves();
}

void Animation::add_keyframe(const Time::TimeDelta &time, const KeyFrame &keyframe, float slope)
{
    add_keyframe(time, keyframe, slope, slope);
}

void Animation::add_keyframe(const Time::TimeDelta &time, const KeyFrame &keyframe, float start_slope,
                             float end_slope)
{
    add_sloped(time, &keyframe, false, start_slope, end_slope);
    create_curves();
}

void Animation::add_sloped(const Time::TimeDelta &time, const KeyFrame *keyframe, bool owned, float start_slope,
                           float end_slope)
{
    // The guard frees an owned key frame when a throw comes before it is handed on.
    std::unique_ptr<const KeyFrame> guard(owned ? keyframe : nullptr);
    // The first key frame has no segment before it, so its slopes are ignored.
    if (keyframes.empty()) {
        guard.release();
        add(time, keyframe, false, owned);
        return;
    }
    // Slopes can't be combined with control key frames already added for this segment.
    if (keyframes.back().control)
        throw invalid_operation("Animation::add_keyframe");
    // Refuse the key frame before its control key frames go in.
    check_keyframe(time, *keyframe, false);
    const RefPtr<const KeyFrame> previous = keyframes.back().keyframe;
    // Controls lie a third of the slope along the way. Slopes 1 and 1 give f 1/3 and 2/3, the
    // inner points of a straight segment; a start slope 0 gives f 0, the previous key frame's own
    // values, so the segment leaves it flat.
    auto first = mix(*previous, *keyframe, start_slope / 3);
    auto second = mix(*previous, *keyframe, 1 - end_slope / 3);
    // Both generated controls carry the new key frame's time.
    add(time, first.release(), true, true);
    add(time, second.release(), true, true);
    // From here ownership passes to the guard inside add.
    guard.release();
    add(time, keyframe, false, owned);
}

void Animation::add_control_keyframe(const KeyFrame &keyframe)
{
    if (keyframes.empty())
        throw invalid_operation("Animation::add_control_keyframe");
    // Control key frames take the last key frame's time and don't rebuild the curves; they shape a
    // segment from the rebuild after its regular key frame.
    add(keyframes.back().time, &keyframe, true, false);
}

void Animation::add_control_keyframe_owned(KeyFrame *keyframe)
{
    std::unique_ptr<KeyFrame> guard(keyframe);
    if (keyframes.empty())
        throw invalid_operation("Animation::add_control_keyframe_owned");
    add(keyframes.back().time, guard.release(), true, true);
}

void Animation::check_keyframe(const Time::TimeDelta &time, const KeyFrame &keyframe, bool control) const
{
    bool refused;
    // The first key frame must be regular and at time 0; each later one may not be earlier than
    // the last, though equal times pass.
    if (keyframes.empty())
        refused = control || time.raw() != 0;
    else
        refused = time.raw() < keyframes.back().time.raw();

    const Pose *pose = keyframe.get_pose();
    // A pose of another armature is refused; without an armature any pose passes, and add adopts
    // its armature.
    if (pose && armature && pose->get_armature() != armature)
        refused = true;

    // A uniform must keep the size it had when first added.
    for (const UniformInfo &info: uniforms) {
        auto i = keyframe.get_uniforms().find(info.name);
        if (i != keyframe.get_uniforms().end() && i->second.size != info.size)
            refused = true;
    }
    // Every check runs before the single throw, so all refusals give the same message.
    if (refused)
        throw std::invalid_argument("Animation::add_keyframe");
}

void Animation::add(const Time::TimeDelta &time, const KeyFrame *keyframe, bool control, bool owned)
{
    std::unique_ptr<const KeyFrame> guard(owned ? keyframe : nullptr);
    check_keyframe(time, *keyframe, control);

    RefPtr<const KeyFrame> ref(guard ? guard.release() : keyframe);
    if (!owned)
        ref.keep();
    // The time may be the last key frame's, which the append can move.
    duration = time;
    // The duration is always the time of the newest key frame, control or regular.
    keyframes.push_back(TimedKeyFrame{duration, std::move(ref), control});

    for (const auto &[name, value]: keyframe->get_uniforms()) {
        bool listed = false;
        // The first key frame holding a uniform fixes its size in the list.
        for (const UniformInfo &info: uniforms)
            listed = listed || info.name == name;
        if (!listed)
            uniforms.push_back(UniformInfo{name, value.size});
    }
    // Without an armature, the first posed key frame supplies one.
    if (!armature && keyframe->get_pose())
        armature = keyframe->get_pose()->get_armature();
}

void Animation::add_event(const Time::TimeDelta &time, const std::string &name, const Variant &value)
{
    // Events stay in the order added; dispatch_events walks that order and stops at the first one
    // not yet due.
    events.push_back(Event{time, name, value});
}

const std::string &Animation::get_uniform_name(unsigned index) const
{
    if (index >= uniforms.size())
        throw std::out_of_range("Animation::get_uniform_name");
    return uniforms[index].name;
}

unsigned Animation::get_uniform_index(const std::string &name) const
{
    // Linear search; key_error for a name no key frame has added.
    for (unsigned i = 0; i < uniforms.size(); ++i)
        if (uniforms[i].name == name)
            return i;
    throw key_error(name);
}

void Animation::create_curves()
{
    // New curves are built aside, so the animation's curves are replaced only after every curve is
    // built.
    std::vector<std::unique_ptr<Curve>> built;
    unsigned n_transform = 0;
    try {
        for (CurveTarget target: {POSITION, EULER, SCALE}) {
            // Each target has three mask bits, one per component, starting at bit 3 · target.
            const std::uint32_t bits = 7u << (3 * target);
            bool all = true;
            std::uint32_t any = 0;
            for (const TimedKeyFrame &k: keyframes) {
                const std::uint32_t mask = k.keyframe->get_transform().get_mask() & bits;
                // Every key frame, control ones included, must set all three components for the
                // three-value curve.
                all = all && mask == bits;
                any |= mask;
            }
            // A curve without points would collapse the matrix to zero: such
            // a quantity keeps its identity value instead.
            if (all) {
                auto points = control_points<3>(keyframes, [target](const KeyFrame &k, std::array<double, 3> &v) {
                    const Transform::Vector3 &part = transform_part(k.get_transform(), target);
                    for (unsigned c = 0; c < 3; ++c)
                        v[c] = part[c];
                    return true;
                });
                if (!points.empty())
                    built.push_back(std::make_unique<ValueCurve<3>>(target, -1, points));
                continue;
            }
            // Components run from z to x, and only those some key frame sets get a curve.
            for (int c = 2; c >= 0; --c) {
                const std::uint32_t bit = 1u << (3 * target + c);
                if (!(any & bit))
                    continue;
                auto points = control_points<1>(keyframes, [target, c, bit](const KeyFrame &k, std::array<double, 1> &v) {
                    // A key frame lacking this component adds no point, so each component's curve
                    // spans only the key frames that set it.
                    if (!(k.get_transform().get_mask() & bit))
                        return false;
                    v[0] = transform_part(k.get_transform(), target)[c];
                    return true;
                });
                if (!points.empty())
                    built.push_back(std::make_unique<ValueCurve<1>>(target, c, points));
            }
        }
        // Transform curves come first, so uniform curve i sits at n_transform_curves + i, where
        // get_uniform looks.
        n_transform = static_cast<unsigned>(built.size());

        for (const UniformInfo &info: uniforms) {
            switch (info.size) {
            case 1:
                built.push_back(uniform_curve<1>(keyframes, info.name));
                break;
            case 2:
                built.push_back(uniform_curve<2>(keyframes, info.name));
                break;
            case 3:
                built.push_back(uniform_curve<3>(keyframes, info.name));
                break;
            default:
                built.push_back(uniform_curve<4>(keyframes, info.name));
                break;
            }
        }
    } catch (...) {
        // On failure the old curves and tracks are dropped too, leaving no curves rather than
        // curves out of step with the key frames.
        curves.clear();
        n_transform_curves = 0;
        n_tracks = 0;
        track_data.clear();
        throw;
    }
    curves = std::move(built);
    n_transform_curves = n_transform;

    n_tracks = 0;
    track_data.clear();
    // Only transform curves become tracks; uniforms are evaluated through their curve objects.
    for (unsigned i = 0; i < n_transform; ++i) {
        // A transform curve has either three values or one; the cast picks the packing.
        if (auto *three = dynamic_cast<const ValueCurve<3> *>(curves[i].get()))
            pack_track(*three);
        else
            pack_track(dynamic_cast<const ValueCurve<1> &>(*curves[i]));
    }
}

template<unsigned N>
void Animation::pack_track(const ValueCurve<N> &curve)
{
    const typename ValueCurve<N>::Spline &spline = curve.get_spline();
    const std::size_t n_segments = spline.get_n_segments();
    // Target, component, value count, segment count of at least 1, offset of the segment start
    // times and, filled in below, offset of the coefficients.
    Track track{static_cast<std::uint8_t>(curve.get_target()), static_cast<std::int8_t>(curve.get_component()), N,
                static_cast<std::uint32_t>(std::max<std::size_t>(n_segments, 1)),
                static_cast<std::uint32_t>(track_data.size()), 0};
    // Zero segments means the curve has a single point.
    if (!n_segments) {
        // One point: a constant segment of its values.
        track_data.push_back(spline.get_knot(0).x);
        track.polynomials = static_cast<std::uint32_t>(track_data.size());
        for (unsigned c = 0; c < N; ++c)
            track_data.insert(track_data.end(), {0, 0, 0, spline.get_knot(0).values[c]});
        tracks[n_tracks++] = track;
        return;
    }
    // The start time of each segment goes into track_data first.
    for (std::size_t s = 0; s < n_segments; ++s)
        track_data.push_back(spline.get_knot(s).x);
    // When the previous track has the same segment starts, the copy just written is cut off and
    // both tracks share one list, which lets multiply_tracks skip the search for the second; only
    // the immediately previous track is compared.
    if (n_tracks) {
        const Track &last = tracks[n_tracks - 1];
        if (last.n_segments == n_segments &&
            std::equal(track_data.begin() + static_cast<std::ptrdiff_t>(last.starts),
                       track_data.begin() + static_cast<std::ptrdiff_t>(last.starts + n_segments),
                       track_data.begin() + static_cast<std::ptrdiff_t>(track.starts))) {
            track_data.resize(track.starts);
            track.starts = last.starts;
        }
    }
    // Coefficients follow segment by segment and, within a segment, value by value, four each, the
    // order multiply_tracks reads with segment · n_values · 4.
    track.polynomials = static_cast<std::uint32_t>(track_data.size());
    for (std::size_t s = 0; s < n_segments; ++s)
        for (unsigned c = 0; c < N; ++c) {
            const auto &p = spline.get_polynomial(s, c);
            track_data.insert(track_data.end(), p.begin(), p.end());
        }
    tracks[n_tracks++] = track;
}

void Animation::multiply_tracks(float time, Matrix &matrix) const
{
    // The segment search and Horner's scheme of the curves' own splines.
    const double t = time;
    // The start list searched last; a following track that shares it reuses the segment found.
    std::uint32_t searched = UINT32_MAX;
    std::size_t segment = 0;
    for (unsigned i = 0; i < n_tracks; ++i) {
        const Track &track = tracks[i];
        if (track.starts != searched) {
            const double *starts = track_data.data() + track.starts;
            segment = 0;
            // Linear search: t stays in a segment up to and including the next start time, uses
            // segment 0 before the first start, and past the last start uses the last segment
            // beyond its end.
            while (segment + 1 < track.n_segments && starts[segment + 1] < t)
                ++segment;
            searched = track.starts;
        }
        const double *p = track_data.data() + track.polynomials + segment * track.n_values * 4;
        float v[3];
        for (unsigned c = 0; c < track.n_values; ++c, p += 4)
            v[c] = static_cast<float>(((p[0] * t + p[1]) * t + p[2]) * t + p[3]);
        // Tracks multiply on in packed order: position, Euler, scale, and within each the
        // components z to x.
        multiply_by(matrix, static_cast<CurveTarget>(track.target), track.component, v, track.n_values);
    }
}

Animation::Curve::Curve(CurveTarget t, int c): target(t), component(c)
{
}

Animation::Curve::~Curve() = default;

template<unsigned N>
Animation::ValueCurve<N>::ValueCurve(CurveTarget t, int c, const std::vector<Knot> &points): Curve(t, c)
{
    if (points.empty())
        return;
    spline = Spline(points.front());
    // Points come as one start plus three per segment: seven points make two segments, from points
    // 0 to 3 and 3 to 6.
    const std::size_t n_segments = (points.size() - 1) / 3;
    spline.reserve(n_segments);
    for (std::size_t s = 0; s < n_segments; ++s) {
        const Knot *p = &points[3 * s];
        typename Spline::Polynomials polys{};
        Knot end = p[3];
        if (p[3].x > p[0].x) {
            const Interpolate::BezierSpline<double, N> bezier({p[0], p[1], p[2], p[3]});
            for (unsigned i = 0; i < N; ++i)
                polys[i] = bezier.get_polynomial(0, i);
            // The segment ends at the Bezier's own end knot, as that spline computes it.
            end = bezier.get_knot(1);
        } else {
            // No length to spread a cubic over: the segment is its end value.
            for (unsigned i = 0; i < N; ++i)
                polys[i] = {0, 0, 0, p[3].values[i]};
        }
        spline.append(polys, end);
    }
}

template<unsigned N>
std::array<float, N> Animation::ValueCurve<N>::evaluate(float time) const
{
    // A single point holds its values; the spline's first knot keeps them.
    const std::array<double, N> v =
        spline.get_n_segments() ? spline.evaluate(static_cast<double>(time)) : spline.get_knot(0).values;
    std::array<float, N> r;
    for (unsigned i = 0; i < N; ++i)
        r[i] = static_cast<float>(v[i]);
    return r;
}

template<unsigned N>
void Animation::ValueCurve<N>::apply(float time, Matrix &matrix) const
{
    // Only one- and three-value curves of a transform target change a matrix; any other curve
    // throws.
    if constexpr (N == 1 || N == 3) {
        if (target != UNIFORM) {
            multiply_by(matrix, target, component, evaluate(time).data(), N);
            return;
        }
    }
    (void)time;
    (void)matrix;
    throw invalid_operation("ValueCurve::apply");
}

template<unsigned N>
void Animation::ValueCurve<N>::apply(float time, KeyFrame::AnimatedUniform &uniform) const
{
    const std::array<float, N> v = evaluate(time);
    // The uniform takes the curve's size, whatever size it had before.
    uniform.size = N;
    for (unsigned i = 0; i < N; ++i)
        uniform.values[i] = v[i];
}

template class Animation::ValueCurve<1>;
template class Animation::ValueCurve<2>;
template class Animation::ValueCurve<3>;
template class Animation::ValueCurve<4>;

Animation::Iterator::Iterator(const Animation &a): animation(&a)
{
}

Animation::Iterator &Animation::Iterator::operator+=(const Time::TimeDelta &step)
{
    const std::int64_t duration = animation->duration.raw();
    // A zero duration, with every key frame at time 0, leaves the iterator where it is.
    if (duration == 0)
        return *this;
    elapsed += step;
    if (animation->looping) {
        // Looping wraps by the remainder: duration 2 s, elapsed 1.5 s plus a 1 s step give 0.5 s.
        if (elapsed.raw() >= duration)
            elapsed = Time::TimeDelta(elapsed.raw() % duration);
    } else if (elapsed.raw() >= duration) {
        // Without looping the time stops at the duration and end is set.
        elapsed = Time::TimeDelta(duration);
        end = true;
    }
    return *this;
}

void Animation::Iterator::dispatch_events(AnimationEventObserver &observer)
{
    const std::vector<Event> &events = animation->events;
    // Each event is delivered once, when the elapsed time reaches its time; the observer gets a
    // null animation pointer.
    while (next_event < events.size() && events[next_event].time <= elapsed) {
        const Event &e = events[next_event++];
        observer.animation_event(nullptr, e.name, e.value);
    }
}

void Animation::Iterator::prefetch() const
{
    // Hints the 128 bytes from the duration field into the cache ahead of evaluation.
    const char *hot = reinterpret_cast<const char *>(&animation->duration);
    __builtin_prefetch(hot);
    __builtin_prefetch(hot + 64);
    __builtin_prefetch(hot + 127);
}

float Animation::Iterator::seconds() const
{
    return static_cast<float>(elapsed / Time::sec);
}

Matrix Animation::Iterator::get_matrix() const
{
    Matrix m;
    // Tracks take float seconds, the precision the curve knots were rounded to.
    const float t = seconds();
    animation->multiply_tracks(t, m);
    return m;
}

KeyFrame::AnimatedUniform Animation::Iterator::get_uniform(unsigned index) const
{
    if (index >= animation->uniforms.size())
        throw std::out_of_range("Animation::Iterator::get_uniform");
    KeyFrame::AnimatedUniform u(animation->uniforms[index].size, 0);
    // After a failed rebuild there are no curves: the zeros stand.
    const std::size_t curve = animation->n_transform_curves + index;
    if (curve < animation->curves.size())
        animation->curves[curve]->apply(seconds(), u);
    return u;
}

Matrix Animation::Iterator::get_pose_matrix(unsigned link) const
{
    if (!animation->armature)
        throw invalid_operation("Animation::Iterator::get_pose_matrix");
    if (link > animation->armature->get_max_link_index())
        throw std::out_of_range("Animation::Iterator::get_pose_matrix");
    throw std::logic_error("pose animations are currently unimplemented");
}

Animation::Loader::Loader(Animation &animation): CollectionObjectLoader(animation)
{
    init();
}

Animation::Loader::Loader(Animation &animation, DataFile::Collection &collection)
    : CollectionObjectLoader(animation, collection)
{
    init();
}

void Animation::Loader::init()
{
    // Statements with several forms are told apart by their arguments: a name or an inline block
    // for key frames, and no value, an int or one to four floats for events.
    add("armature", &Loader::armature);
    add("control_keyframe", &Loader::control_named);
    add("control_keyframe", &Loader::control_inline);
    add("event", &Loader::event);
    add("event", &Loader::event_int);
    add("event", &Loader::event1);
    add("event", &Loader::event2);
    add("event", &Loader::event3);
    add("event", &Loader::event4);
    add("interval", &Loader::interval);
    add("keyframe", &Loader::keyframe_named);
    add("keyframe", &Loader::keyframe_inline);
    add("looping", &Loader::looping);
    add("slopes", &Loader::slopes);
}

void Animation::Loader::finish()
{
    // The loader's adds don't rebuild the curves, so they are built once here, after the whole
    // block.
    obj->create_curves();
}

void Animation::Loader::armature(const std::string &name)
{
    // Set directly, without set_armature's check against existing key frames.
    obj->armature = get_collection().get<Armature>(name);
}

void Animation::Loader::keyframe_named(const std::string &name)
{
    add_regular(get_collection().get<KeyFrame>(name), false);
}

void Animation::Loader::keyframe_inline()
{
    add_regular(read_keyframe(), true);
}

void Animation::Loader::control_named(const std::string &name)
{
    check_control();
    add_control(get_collection().get<KeyFrame>(name), false);
}

void Animation::Loader::control_inline()
{
    check_control();
    add_control(read_keyframe(), true);
}

void Animation::Loader::event(const std::string &name)
{
    // Events take the current time, which only interval advances.
    obj->add_event(current_time, name, Variant());
}

void Animation::Loader::event_int(const std::string &name, int value)
{
    obj->add_event(current_time, name, value);
}

void Animation::Loader::event1(const std::string &name, float v0)
{
    obj->add_event(current_time, name, v0);
}

void Animation::Loader::event2(const std::string &name, float v0, float v1)
{
    obj->add_event(current_time, name, LinAl::Vector<float, 2>(v0, v1));
}

void Animation::Loader::event3(const std::string &name, float v0, float v1, float v2)
{
    obj->add_event(current_time, name, LinAl::Vector<float, 3>(v0, v1, v2));
}

void Animation::Loader::event4(const std::string &name, float v0, float v1, float v2, float v3)
{
    obj->add_event(current_time, name, LinAl::Vector<float, 4>(v0, v1, v2, v3));
}

void Animation::Loader::interval(float seconds)
{
    // In single precision: 0.7 is 700000 µs, not the 699999 of a double.
    const float usec = static_cast<float>(Time::sec.raw()) * seconds;
    // A file's number may lie beyond any time, where the conversion and the
    // sum would be undefined.
    std::int64_t sum;
    if (!(std::fabs(usec) < 9.2e18f) ||
        __builtin_add_overflow(current_time.raw(), static_cast<std::int64_t>(usec), &sum))
        throw std::out_of_range("Animation::Loader::interval");
    // Key frames and events after this statement take the new time.
    current_time = Time::TimeDelta(sum);
}

void Animation::Loader::looping(bool l)
{
    obj->looping = l;
}

void Animation::Loader::slopes(float start, float end)
{
    // A segment that already has control key frames can't take slopes as well.
    if (!obj->keyframes.empty() && obj->keyframes.back().control)
        throw std::logic_error("can't use both slopes and control keyframes in same segment");
    start_slope = start;
    end_slope = end;
    // Bit 1: slopes given for the coming segment; this replaces any carried start slope.
    slope_state = 1;
}

KeyFrame *Animation::Loader::read_keyframe()
{
    auto k = std::make_unique<KeyFrame>();
    // An inline key frame loads with the collection when this loader has one.
    if (coll) {
        KeyFrame::Loader loader(*k, *coll);
        load_sub_with(loader);
    } else {
        KeyFrame::Loader loader(*k);
        load_sub_with(loader);
    }
    // The unique_ptr frees the key frame if its block fails; on success the caller adds it as
    // owned.
    return k.release();
}

void Animation::Loader::add_regular(const KeyFrame *keyframe, bool owned)
{
    // Given slopes, or an end slope carried over, route the key frame through add_sloped.
    if (slope_state)
        obj->add_sloped(current_time, keyframe, owned, start_slope, end_slope);
    else
        obj->add(current_time, keyframe, false, owned);
    next_segment();
}

void Animation::Loader::check_control()
{
    // A carried end slope gives way to the control key frame.
    slope_state &= ~2u;
    if (slope_state & 1)
        throw std::logic_error("can't use both slopes and control keyframes in same segment");
}

void Animation::Loader::add_control(const KeyFrame *keyframe, bool owned)
{
    obj->add(current_time, keyframe, true, owned);
    next_segment();
}

void Animation::Loader::next_segment()
{
    // The end slope becomes the start of the next segment, whose own end defaults to 1; given
    // slopes (1) turn into carried ones (2), and carried ones lapse (0). Example: slopes 0 0,
    // keyframe A, keyframe B: A gets slopes 0 and 0, then B gets start 0 and end 1, so the curve
    // arrives at A and leaves it flat.
    start_slope = end_slope;
    end_slope = 1;
    slope_state = (2 * slope_state) % 4;
}

} // namespace Orv::GL
