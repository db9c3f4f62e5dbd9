#!/bin/bash
# usage: mut.sh file 'python replace old' 'new'
cd /tmp/imgt
F="-std=c++20 -g -I/work/main/platform -I/work/main/components"
cp /work/main/components/Images.cpp i.cpp; cp /work/main/components/ImButton.cpp m.cpp
sed -i 's|#include "Images.h"|#include "/work/main/components/Images.h"|; s|#include "ImButton.h"|#include "/work/main/components/ImButton.h"|' i.cpp m.cpp
python3 -c "
import sys
p,o,n=sys.argv[1:4]
s=open(p).read()
assert o in s, 'missing'
open(p,'w').write(s.replace(o,n,1))
" "$1" "$2" "$3" || exit 1
g++ $F -c i.cpp -o i.o && g++ $F -c m.cpp -o m.o && g++ a.o b.o i.o m.o /work/main/build/images/libplatform.a $(pkg-config --libs freetype2 fontconfig libpng) -lgtest -lgtest_main -pthread -o tm && ./tm 2>&1 | grep -E "FAILED  \]|PASSED" | head
