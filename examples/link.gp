# Plots the trace that the demo exported. gnuplot passes over the lines of its header.
set terminal pngcairo size 1100,520 font "sans,11"
set output "link.png"
set title "Two connectors and a splice, smoothed over 10 mm"
set xlabel "Length (m)"
set ylabel "Amplitude (dB/mm)"
set xrange [-1:13]
set yrange [-110:-50]
set xtics 1
set grid linecolor "#cccccc"
set label "connector" at 2.15,-57
set label "0.5 dB splice" at 6,-95 center
set label "connector" at 10.15,-68
set label "end" at 12.15,-102
plot "link.txt" using 1:2 with lines linecolor "#1f5fa8" notitle
