# Plots the strain that the demo exported, over what was applied.
set terminal pngcairo size 1100,520 font "sans,11"
set output "strain.png"
set title "A strained stretch, read with a 2 cm gage every 5 mm"
set xlabel "Length (m)"
set ylabel "Strain (microstrain)"
set xrange [2.5:4]
set yrange [-50:300]
set samples 3000
set grid linecolor "#cccccc"
plot (x >= 3 && x <= 3.5 ? 250 : 0) with lines linewidth 2 linecolor "#e0a030" title "applied", \
     "strain.txt" using 1:2 with points pointtype 7 pointsize 0.5 linecolor "#1f5fa8" title "measured"
