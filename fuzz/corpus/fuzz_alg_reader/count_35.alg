            35  Number of parameters
 5.0000000E-01   1.0000000E-01  AB  Value, step then link for first
-2.5000000E+00   0.0000000E+00  AB  Value, step then link for second
 1.0000000E+00   2.0000000E-01  ~~  Value, step then link for third
 1.0000000E-05  Tolerance for Convergence (+ for ABS, - for REL)
          5000  Maximum # of function calls (simplex) or iterations (Marquardt)
            20  Terminal output frequency
            10  File output frequency
   runs/my.vlg  Name of output file
 2.0000000E-01  Step size reduction fraction
