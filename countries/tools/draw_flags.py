# Draws the flags whose package picture is outdated (see countries/README.md) into
# countries/flags/. Run by hand after a change: /usr/bin/python3 countries/tools/draw_flags.py
import math
import os

os.chdir(os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'flags'))
W,H=640,480
def head(name, why):
    return ('<?xml version="1.0" encoding="UTF-8"?>\n'
            f'<!-- {name}, drawn by us as the flag is today ({why}), at 4:3 like the other flags, without clip paths. -->\n'
            f'<svg xmlns="http://www.w3.org/2000/svg" width="{W}" height="{H}" viewBox="0 0 {W} {H}">\n')
def f(x): return f"{x:.1f}"
def star(cx,cy,r,rot=-90,inner=0.382):
    pts=[]
    for i in range(10):
        rr=r if i%2==0 else r*inner
        a=math.radians(rot+36*i)
        pts.append(f"{f(cx+rr*math.cos(a))},{f(cy+rr*math.sin(a))}")
    return "M"+" L".join(pts)+" Z"

def serrated(color, solid, tip, n):
    d=f"M0,0 L{solid},0"
    step=H/n
    for i in range(n):
        d+=f" L{tip},{f(step*i+step/2)} L{solid},{f(step*(i+1))}"
    d+=f" L0,{H} Z"
    return (f'  <rect width="{W}" height="{H}" fill="{color}"/>\n'
            f'  <path fill="#fff" d="{d}"/>\n')

# Bahrain: five white points since 2002.
open('bh.svg','w').write(head('Bahrain','five white points since 2002')+serrated('#ce1126',150,250,5)+'</svg>\n')
# Qatar: nine white points.
open('qa.svg','w').write(head('Qatar','nine white points')+serrated('#8a1538',150,230,9)+'</svg>\n')
# Syria: green, white and black with three red stars.
s=head('Syria','green, white and black with three red stars, in use since December 2024')
s+=f'  <rect width="{W}" height="160" fill="#007a3d"/>\n  <rect y="160" width="{W}" height="160" fill="#fff"/>\n  <rect y="320" width="{W}" height="160" fill="#000"/>\n'
for x in (160,320,480):
    s+=f'  <path fill="#ce1126" d="{star(x,243,62)}"/>\n'
open('sy.svg','w').write(s+'</svg>\n')

# Mauritania: red bands above and below since 2017; gold crescent and star on green.
def circle_intersections(c1,r1,c2,r2):
    (x1,y1),(x2,y2)=c1,c2
    d=math.hypot(x2-x1,y2-y1)
    a=(r1*r1-r2*r2+d*d)/(2*d)
    h=math.sqrt(r1*r1-a*a)
    xm=x1+a*(x2-x1)/d; ym=y1+a*(y2-y1)/d
    return (xm+h*(y2-y1)/d, ym-h*(x2-x1)/d),(xm-h*(y2-y1)/d, ym+h*(x2-x1)/d)
A=((320,205),125); B=((320,160),122)
p,q=circle_intersections(A[0],A[1],B[0],B[1])
left,right=sorted([p,q])
cres=(f"M{f(left[0])},{f(left[1])} A{A[1]},{A[1]} 0 1 0 {f(right[0])},{f(right[1])} "
      f"A{B[1]},{B[1]} 0 0 1 {f(left[0])},{f(left[1])} Z")
s=head('Mauritania','red bands above and below since 2017')
s+=f'  <rect width="{W}" height="{H}" fill="#d01c1f"/>\n  <rect y="96" width="{W}" height="288" fill="#00a95c"/>\n'
s+=f'  <path fill="#ffd700" d="{cres}"/>\n  <path fill="#ffd700" d="{star(320,170,56)}"/>\n'
open('mr.svg','w').write(s+'</svg>\n')

# Kyrgyzstan: the 2023 sun with forty straight rays around a tunduk.
cx,cy=320,240
s=head('Kyrgyzstan','the sun of 2023 with forty straight rays')
s+=f'  <rect width="{W}" height="{H}" fill="#e8112d"/>\n'
rays=[]
for i in range(40):
    a=2*math.pi*i/40
    half=math.pi/40*0.62
    tip=(cx+150*math.cos(a), cy+150*math.sin(a))
    b1=(cx+86*math.cos(a-half), cy+86*math.sin(a-half))
    b2=(cx+86*math.cos(a+half), cy+86*math.sin(a+half))
    rays.append(f"M{f(b1[0])},{f(b1[1])} L{f(tip[0])},{f(tip[1])} L{f(b2[0])},{f(b2[1])} Z")
s+=f'  <path fill="#ffef00" d="{" ".join(rays)}"/>\n'
s+=f'  <circle cx="{cx}" cy="{cy}" r="90" fill="#ffef00"/>\n'
s+=f'  <circle cx="{cx}" cy="{cy}" r="64" fill="none" stroke="#e8112d" stroke-width="11"/>\n'
# The tunduk's crossed laths: arcs bowing upwards, three from each side, ending on the ring.
R=64
laths=[]
for start,end in ((150,-5),(128,-25),(106,-45)):
    for mirror in (False,True):
        a0=math.radians(180-start if mirror else start); a1=math.radians(180-end if mirror else end)
        x0,y0=cx+R*math.cos(a0), cy+R*math.sin(a0)
        x1,y1=cx+R*math.cos(a1), cy+R*math.sin(a1)
        laths.append(f"M{f(x0)},{f(y0)} A{int(R*1.05)},{int(R*1.05)} 0 0 {0 if mirror else 1} {f(x1)},{f(y1)}")
s+=f'  <path fill="none" stroke="#e8112d" stroke-width="6" d="{" ".join(laths)}"/>\n'
open('kg.svg','w').write(s+'</svg>\n')

# Venezuela: eight white stars in an arc since 2006 (the civil flag, without the arms).
s=head('Venezuela','eight stars since 2006; the civil flag, without the arms')
s+=f'  <rect width="{W}" height="160" fill="#ffcc00"/>\n  <rect y="160" width="{W}" height="160" fill="#00247d"/>\n  <rect y="320" width="{W}" height="160" fill="#cf142b"/>\n'
stars=[]
for k in range(8):
    ang=-160+20*k
    a=math.radians(ang)
    stars.append(star(320+140*math.cos(a), 328+140*math.sin(a), 18, rot=ang))
s+=f'  <path fill="#fff" d="{" ".join(stars)}"/>\n'
open('ve.svg','w').write(s+'</svg>\n')

# Iraq: the flag since 2008, the three stars gone and the takbir in the middle. The Kufic
# lettering is the package's own (iso-flags-svg shows it between the stars of 2004–2008);
# its two words are moved together and centred on the white band.
import re
package = open('/usr/share/iso-flags-svg/country-4x3/iq.svg', encoding='utf-8').read()
def word(pid):
    return re.search(r'<path id="%s"[^>]* d="([^"]*)"' % pid, package, re.S).group(1)
s=head('Iraq','the takbir alone since 2008; its lettering taken from iso-flags-svg')
s+=f'  <rect width="{W}" height="160" fill="#ce1126"/>\n  <rect y="160" width="{W}" height="160" fill="#fff"/>\n  <rect y="320" width="{W}" height="160"/>\n'
s+='  <g fill="#007a3d" fill-rule="evenodd" transform="matrix(0.9375 0 0 0.9375 80 0)">\n'
s+=f'    <path transform="translate(51.7 0)" d="{word("path155")}"/>\n'
s+=f'    <path transform="translate(-32.7 0)" d="{word("path161")}"/>\n'
s+='  </g>\n'
open('iq.svg','w').write(s+'</svg>\n')

# The Vatican: its flag is square. The keys and tiara are the package's own drawing, scaled
# into the white half of a square.
import xml.etree.ElementTree as ET
SVG = 'http://www.w3.org/2000/svg'
ET.register_namespace('', SVG)
root = ET.parse('/usr/share/iso-flags-svg/country-4x3/va.svg').getroot()
emblem = root.find(f".//{{{SVG}}}g[@id='g4528']")
for element in emblem.iter():
    element.attrib.pop('id', None)
arms = ET.tostring(emblem, encoding='unicode').replace(f' xmlns="{SVG}"', '')
s = ('<?xml version="1.0" encoding="UTF-8"?>\n'
     '<!-- The Vatican (Holy See), square as the flag is; the keys and tiara are taken from iso-flags-svg. -->\n'
     '<svg xmlns="http://www.w3.org/2000/svg" width="480" height="480" viewBox="0 0 480 480">\n'
     '  <rect width="240" height="480" fill="#ffe000"/>\n  <rect x="240" width="240" height="480" fill="#fff"/>\n'
     '  <g fill-rule="evenodd" transform="matrix(0.85 0 0 0.85 -31 36)">\n    ' + arms + '\n  </g>\n</svg>\n')
open('va.svg', 'w', encoding='utf-8').write(s)

# Switzerland: square, the white cross's arms a sixth longer than wide (32 units: arms 6
# wide and 7 long around a centre of 6).
u = 15
s = ('<?xml version="1.0" encoding="UTF-8"?>\n'
     '<!-- Switzerland, square as the flag is, drawn by us. -->\n'
     f'<svg xmlns="http://www.w3.org/2000/svg" width="{32*u}" height="{32*u}" viewBox="0 0 {32*u} {32*u}">\n'
     f'  <rect width="{32*u}" height="{32*u}" fill="#da291c"/>\n'
     f'  <rect x="{13*u}" y="{6*u}" width="{6*u}" height="{20*u}" fill="#fff"/>\n'
     f'  <rect x="{6*u}" y="{13*u}" width="{20*u}" height="{6*u}" fill="#fff"/>\n</svg>\n')
open('ch.svg', 'w', encoding='utf-8').write(s)
