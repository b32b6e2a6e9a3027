#!/usr/bin/env python3
"""Writes the monochrome symbol SVGs that the icon theme lacks into src/app/ui/resources/symbols.
Each is a 16x16 drawing in black; the views tint it. Run again after changing a shape."""
import os

OUT = os.path.join(os.path.dirname(__file__), '..', '..', 'src', 'app', 'ui', 'resources', 'symbols')
S = 'fill="none" stroke="#000" stroke-width="1.5" stroke-linecap="round" stroke-linejoin="round"'
F = 'fill="#000"'

def svg(body):
    return f'<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16" viewBox="0 0 16 16">{body}</svg>\n'

def knock(shape, glyph):
    """A filled shape with a glyph cut out of it: the shape, and the glyph in a second file
    NAME.cut.svg that the renderer erases from the shape (SVG Tiny has no masks)."""
    return (shape, f'<g fill="none" stroke="#000" stroke-width="1.6" stroke-linecap="round" stroke-linejoin="round">{glyph}</g>')

circle = '<circle cx="8" cy="8" r="6.5" ' + S + '/>'
circle_fill = '<circle cx="8" cy="8" r="7.2" ' + F + '/>'
check = '<path d="M5 8.3l2 2 4-4.3"/>'
xm = '<path d="M5.6 5.6l4.8 4.8M10.4 5.6l-4.8 4.8"/>'
minus = '<path d="M5 8h6"/>'
question = '<path d="M6.2 6.2a1.9 1.9 0 1 1 2.6 1.7c-.6.3-.8.7-.8 1.3"/><path d="M8 11.3v.1"/>'
exclaim = '<path d="M8 4.6v4"/><path d="M8 11.1v.1"/>'
down = '<path d="M8 4.6v6.2M5.4 8.3L8 10.9l2.6-2.6"/>'
uturn = '<path d="M6.2 5.2L4.6 6.8l1.6 1.6"/><path d="M4.8 6.8h4a2.3 2.3 0 0 1 0 4.6H7"/>'
pencil_in = '<path d="M5.3 10.7l.4-1.8 3.9-3.9 1.4 1.4-3.9 3.9z"/>'

shapes = {
    'checkmark': f'<path d="M3 8.5l3.2 3.2L13 4.6" {S}/>',
    'xmark': f'<path d="M4 4l8 8M12 4l-8 8" {S}/>',
    'minus': f'<path d="M3.5 8h9" {S}/>',
    'plus': f'<path d="M8 3.5v9M3.5 8h9" {S}/>',
    'chevron.right': f'<path d="M6 3.5L10.5 8 6 12.5" {S}/>',
    'chevron.down': f'<path d="M3.5 6L8 10.5 12.5 6" {S}/>',
    'checkmark.circle': circle + f'<g {S}>{check}</g>',
    'checkmark.circle.fill': knock(circle_fill, check),
    'xmark.circle': circle + f'<g {S}>{xm}</g>',
    'xmark.circle.fill': knock(circle_fill, xm),
    'minus.circle': circle + f'<g {S}>{minus}</g>',
    'minus.circle.fill': knock(circle_fill, minus),
    'questionmark.circle': circle + f'<g {S}>{question}</g>',
    'exclamationmark.circle': circle + f'<g {S}>{exclaim}</g>',
    'arrow.down.circle': circle + f'<g {S}>{down}</g>',
    'arrow.uturn.backward.circle': circle + f'<g {S}>{uturn}</g>',
    'arrow.uturn.backward.circle.fill': knock(circle_fill, uturn),
    'pencil.circle': circle + f'<g {S}>{pencil_in}</g>',
    'circle.dashed': f'<circle cx="8" cy="8" r="6.5" {S} stroke-dasharray="2.2 2.2"/>',
    'clock.fill': knock(circle_fill, '<path d="M8 4.5V8l2.4 1.6"/>'),
    'exclamationmark.triangle': f'<path d="M8 1.8L14.6 13.6H1.4z" {S}/><g {S}><path d="M8 6v3.4"/><path d="M8 11.5v.1"/></g>',
    'exclamationmark.triangle.fill': knock(f'<path d="M8 1L15.4 14.2H.6z" {F} stroke="#000" stroke-width="1" stroke-linejoin="round"/>',
                                           '<path d="M8 6v3.6"/><path d="M8 11.8v.1"/>'),
    'exclamationmark.square.fill': knock(f'<rect x="1.3" y="1.3" width="13.4" height="13.4" rx="3" {F}/>', exclaim),
    'xmark.octagon.fill': knock(f'<path d="M5.2 1h5.6L15 5.2v5.6L10.8 15H5.2L1 10.8V5.2z" {F}/>', xm),
    'minus.square': f'<rect x="2" y="2" width="12" height="12" rx="2.5" {S}/><path d="M5 8h6" {S}/>',
    'arrow.up.square.fill': knock(f'<rect x="1.3" y="1.3" width="13.4" height="13.4" rx="3" {F}/>',
                                  '<path d="M8 11.4V5M5.4 7.5L8 4.9l2.6 2.6"/>'),
    'checkmark.seal.fill': knock(
        f'<path d="M8 .8l1.8 1.4 2.2-.3.8 2.1 2.1.8-.3 2.2L16 8.8l-1.4 1.8.3 2.2-2.1.8-.8 2.1-2.2-.3L8 16.8 6.2 15.4'
        f'l-2.2.3-.8-2.1-2.1-.8.3-2.2L0 8.8l1.4-1.8-.3-2.2 2.1-.8.8-2.1 2.2.3z" transform="translate(0 -.8)" {F}/>',
        '<path d="M5 8.1l2 2 4-4.2"/>'),
    'lock.fill': f'<rect x="3" y="7" width="10" height="7.5" rx="1.6" {F}/><path d="M5.2 7V5a2.8 2.8 0 0 1 5.6 0v2" {S}/>',
    'arrow.triangle.pull': f'<g {S}><circle cx="4" cy="3.6" r="1.7"/><circle cx="4" cy="12.4" r="1.7"/>'
                           f'<circle cx="12" cy="12.4" r="1.7"/><path d="M4 5.3v5.4"/><path d="M12 10.7V6.2a2 2 0 0 0-2-2H7.4"/>'
                           f'<path d="M8.9 2.7L7.4 4.2l1.5 1.5"/></g>',
    'arrow.triangle.merge': f'<g {S}><circle cx="4" cy="3.6" r="1.7"/><circle cx="4" cy="12.4" r="1.7"/>'
                            f'<circle cx="12" cy="8.6" r="1.7"/><path d="M4 5.3v5.4"/><path d="M4 5.6c0 2.4 2.4 3 6.3 3"/></g>',
    'arrow.branch': f'<g {S}><circle cx="4.5" cy="12.4" r="1.7"/><circle cx="11.5" cy="3.6" r="1.7"/>'
                    f'<path d="M4.5 2v8.7"/><path d="M11.5 5.3c0 3.4-7 2.6-7 5.4"/></g>',
    'arrow.up.right': f'<path d="M5 11l6-6M6 4.6h5.4V10" {S}/>',
    'arrow.uturn.backward': f'<g {S}><path d="M5.6 3.4L3 6l2.6 2.6"/><path d="M3.4 6h6.1a3.3 3.3 0 0 1 0 6.6H7.2"/></g>',
    'pin': f'<g {S}><path d="M6 2h4l-.6 4.2 2.3 2.3H4.3l2.3-2.3z"/><path d="M8 8.5V14"/></g>',
    'pin.slash': f'<g {S}><path d="M6 2h4l-.6 4.2 2.3 2.3H4.3l2.3-2.3z"/><path d="M8 8.5V14"/><path d="M2 2l12 12"/></g>',
    'eye': f'<g {S}><path d="M1.5 8S4 3.5 8 3.5 14.5 8 14.5 8 12 12.5 8 12.5 1.5 8 1.5 8z"/><circle cx="8" cy="8" r="2"/></g>',
    'sparkles': f'<path d="M6.5 2l1.2 3.3L11 6.5 7.7 7.7 6.5 11 5.3 7.7 2 6.5l3.3-1.2z" {F}/>'
                f'<path d="M12 9.5l.6 1.6 1.6.6-1.6.6-.6 1.6-.6-1.6-1.6-.6 1.6-.6z" {F}/>'
                f'<path d="M12.2 1.5l.4 1.1 1.1.4-1.1.4-.4 1.1-.4-1.1-1.1-.4 1.1-.4z" {F}/>',
    'bolt.fill': f'<path d="M9.2 1L3.5 9h4L6.8 15 12.5 7h-4z" {F}/>',
    'person.crop.circle': circle + f'<g {S}><circle cx="8" cy="6.4" r="2"/><path d="M4.3 12.3c.9-1.6 2.2-2.3 3.7-2.3s2.8.7 3.7 2.3"/></g>',
    'person.crop.circle.badge.questionmark': f'<g {S}><path d="M13.5 7.2A6 6 0 1 0 7.5 14"/><circle cx="7.4" cy="6.2" r="1.9"/>'
                                             f'<path d="M4 11.8c.9-1.4 2-2 3.4-2"/><path d="M11 10.6a1.5 1.5 0 1 1 2 1.4c-.4.2-.5.5-.5.9"/>'
                                             f'<path d="M12.5 15v.1"/></g>',
    'person.2': f'<g {S}><circle cx="5.8" cy="5.6" r="2.1"/><path d="M1.8 13c.6-2.2 2.1-3.3 4-3.3s3.4 1.1 4 3.3"/>'
                f'<circle cx="11" cy="5" r="1.7"/><path d="M10.5 9.2c1.7-.2 3 .8 3.6 2.8"/></g>',
    'person.2.fill': f'<circle cx="5.8" cy="5.4" r="2.5" {F}/><path d="M1.2 13.6c.5-2.6 2.3-4 4.6-4s4.1 1.4 4.6 4z" {F}/>'
                     f'<circle cx="11.3" cy="4.9" r="2" {F}/><path d="M11.2 8.7c2 0 3.5 1.2 3.9 3.6h-3.5c-.2-1.4-.8-2.6-1.8-3.4.4-.1.9-.2 1.4-.2z" {F}/>',
    'person.3': f'<g {S}><circle cx="8" cy="5" r="1.9"/><path d="M4.6 12.6c.5-2 1.7-3 3.4-3s2.9 1 3.4 3"/>'
                f'<circle cx="3.4" cy="6.6" r="1.4"/><circle cx="12.6" cy="6.6" r="1.4"/><path d="M1 12c.3-1.3 1.1-2 2.4-2"/>'
                f'<path d="M15 12c-.3-1.3-1.1-2-2.4-2"/></g>',
    'building.2': f'<g {S}><path d="M2.5 14.5V3.5l5-1.8v12.8"/><path d="M7.5 6.5l6 1.5v6.5"/><path d="M1 14.5h14"/>'
                  f'<path d="M4.6 5.5v.1M4.6 8.5v.1M4.6 11.5v.1M10.5 10v.1M10.5 12.5v.1"/></g>',
    'book.closed': f'<g {S}><path d="M3.5 13V3a1.5 1.5 0 0 1 1.5-1.5h7.5v11H5a1.5 1.5 0 0 0-1.5 1.5 1.5 1.5 0 0 0 1.5 1.5h7.5"/></g>',
    'doc.text': f'<g {S}><path d="M3.5 1.5h6l3 3v10h-9z"/><path d="M6 8h4.5M6 10.5h4.5M6 5.5h2"/></g>',
    'text.bubble': f'<g {S}><path d="M2 3.5a1.5 1.5 0 0 1 1.5-1.5h9A1.5 1.5 0 0 1 14 3.5v6.5a1.5 1.5 0 0 1-1.5 1.5H7l-3 2.5v-2.5h-.5A1.5 1.5 0 0 1 2 10z"/>'
                   f'<path d="M5 5.3h6M5 8h4"/></g>',
    'checkmark.bubble': f'<g {S}><path d="M2 3.5a1.5 1.5 0 0 1 1.5-1.5h9A1.5 1.5 0 0 1 14 3.5v6.5a1.5 1.5 0 0 1-1.5 1.5H7l-3 2.5v-2.5h-.5A1.5 1.5 0 0 1 2 10z"/>'
                        f'<path d="M5.3 6.8l1.7 1.7 3.7-3.7"/></g>',
    'text.badge.plus': f'<g {S}><path d="M1.5 4h8M1.5 8h6M1.5 12h5"/><path d="M12 8.5v5M9.5 11h5"/></g>',
    'square.on.square': f'<g {S}><rect x="5" y="5" width="9" height="9" rx="1.8"/><path d="M11 3a1.5 1.5 0 0 0-1.5-1.5h-6A1.5 1.5 0 0 0 2 3v6a1.5 1.5 0 0 0 1.5 1.5"/></g>',
    'square.stack.3d.up': f'<g {S}><path d="M8 1.8l6 3-6 3-6-3z"/><path d="M2 8l6 3 6-3"/><path d="M2 11.2l6 3 6-3"/></g>',
    'square.stack.3d.up.fill': f'<path d="M8 1l6.8 3.6L8 8.2 1.2 4.6z" {F}/><path d="M2 8l6 3 6-3M2 11.2l6 3 6-3" {S}/>',
    'gearshape': f'<g {S}><circle cx="8" cy="8" r="2.2"/><path d="M8 1.5v2M8 12.5v2M1.5 8h2M12.5 8h2M3.4 3.4l1.4 1.4M11.2 11.2l1.4 1.4'
                 f'M3.4 12.6l1.4-1.4M11.2 4.8l1.4-1.4"/><circle cx="8" cy="8" r="4.6"/></g>',
    'macwindow': f'<g {S}><rect x="1.5" y="2.5" width="13" height="11" rx="2"/><path d="M1.5 5.5h13"/></g>',
    'arrow.clockwise': f'<g {S}><path d="M13 8a5 5 0 1 1-1.5-3.6"/><path d="M12 1.8v3h-3"/></g>',
    'arrow.down.circle.fill': knock(circle_fill, down),
    'line.3.horizontal.decrease': f'<path d="M2 4h12M4.5 8h7M7 12h2" {S}/>',
    'pencil': f'<g {S}><path d="M2.5 13.5l.8-3.2 7.6-7.6 2.4 2.4-7.6 7.6z"/><path d="M9.6 4l2.4 2.4"/></g>',
    'safari': circle + f'<path d="M10.8 5.2L9 9 5.2 10.8 7 7z" {F}/>',
    'wrench.and.screwdriver': f'<g {S}><path d="M10.5 1.8a3 3 0 0 0-2.7 4.1L2.3 11.4a1.2 1.2 0 0 0 1.7 1.7l5.5-5.5a3 3 0 0 0 4.1-2.7l-1.8 1.1-1.4-.4-.4-1.4z"/>'
                              f'<path d="M3 2.5l2.6 2.6M9.5 10l3.5 3.5"/></g>',
    'magnifyingglass': f'<g {S}><circle cx="6.8" cy="6.8" r="4.3"/><path d="M10 10l4 4"/></g>',
    'ellipsis': f'<circle cx="3.5" cy="8" r="1.3" {F}/><circle cx="8" cy="8" r="1.3" {F}/><circle cx="12.5" cy="8" r="1.3" {F}/>',
    'link': f'<g {S}><path d="M7 9a2.6 2.6 0 0 0 3.7 0l2.4-2.4a2.6 2.6 0 0 0-3.7-3.7L8.3 4"/>'
            f'<path d="M9 7a2.6 2.6 0 0 0-3.7 0L2.9 9.4a2.6 2.6 0 0 0 3.7 3.7L7.7 12"/></g>',
    'terminal': f'<g {S}><rect x="1.5" y="2.5" width="13" height="11" rx="2"/><path d="M4.5 6.5L6.5 8.3 4.5 10M8 10.5h3.5"/></g>',
    'keyboard': f'<g {S}><rect x="1.2" y="3.5" width="13.6" height="9" rx="1.6"/><path d="M4 6.5h.1M6.6 6.5h.1M9.3 6.5h.1M12 6.5h.1M5 10h6"/></g>',
}

os.makedirs(OUT, exist_ok=True)
for old in os.listdir(OUT):
    if old.endswith('.svg'):
        os.remove(os.path.join(OUT, old))
for name, body in shapes.items():
    if isinstance(body, tuple):
        body, cut = body
        with open(os.path.join(OUT, name + '.cut.svg'), 'w') as f:
            f.write(svg(cut))
    with open(os.path.join(OUT, name + '.svg'), 'w') as f:
        f.write(svg(body))
print(len(shapes), 'symbols written to', os.path.normpath(OUT))
