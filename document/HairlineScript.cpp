#include "document/HairlineScript.h"

#include "document/ViewScript.h"

namespace tessaly {

namespace {

// The nominal width of each outline is read once, before any is raised; the
// raise is one rule for screens only, so print output is left alone.
// window.devicePixelRatio includes the zoom, so a device pixel in user
// units is 1 / (the page's scale × devicePixelRatio).
constexpr const char *Source = R"JS(
(function () {
    'use strict';
    var shapes = 'path, rect, ellipse, circle, line, polyline, polygon';
    var mark = 'data-tessaly-hairline';
    var nominal = new Map();
    var rule = null;

    function devicePixelInUserUnits(root) {
        var m = root.getScreenCTM();
        if (!m)
            return 0;
        var scale = Math.sqrt(m.a * m.a + m.b * m.b) * (window.devicePixelRatio || 1);
        return scale > 0 ? 1 / scale : 0;
    }

    function apply() {
        var root = document.querySelector('svg');
        if (!root)
            return;
        var pixel = devicePixelInUserUnits(root);
        var elements = document.querySelectorAll(shapes);
        elements.forEach(function (element) {
            if (!nominal.has(element)) {
                var computed = getComputedStyle(element);
                nominal.set(element, computed.stroke === 'none' ? Infinity : parseFloat(computed.strokeWidth));
            }
        });
        elements.forEach(function (element) {
            if (nominal.get(element) < pixel)
                element.setAttribute(mark, '');
            else
                element.removeAttribute(mark);
        });
        if (!rule) {
            rule = document.createElementNS('http://www.w3.org/1999/xhtml', 'style');
            (document.head || document.documentElement).appendChild(rule);
        }
        rule.textContent = '@media screen { [' + mark + '] { stroke-width: ' + pixel + 'px !important; } }';
    }

    var pending = false;
    function schedule() {
        if (pending)
            return;
        pending = true;
        window.requestAnimationFrame(function () {
            pending = false;
            apply();
        });
    }

    apply();
    window.addEventListener('resize', schedule);
})();
)JS";

} // namespace

QWebEngineScript HairlineScript::script()
{
    return ViewScript::make(QStringLiteral("tessaly-hairlines"), QString::fromLatin1(Source),
                            QWebEngineScript::DocumentReady);
}

} // namespace tessaly
