             8  Number of parameters
 1.0000000E+00   0.0000000E+00  ab  Value, step then link for p
 1.0000000E+00   0.0000000E+00  AB  Value, step then link for p
 1.0000000E+00   0.0000000E+00   ~  Value, step then link for p
 1.0000000E+00   0.0000000E+00  ~~  Value, step then link for p
 1.0000000E+00   0.0000000E+00  A1  Value, step then link for p
 1.0000000E+00   0.0000000E+00  1A  Value, step then link for p
 1.0000000E+00   0.0000000E+00   Z  Value, step then link for p
 1.0000000E+00   0.0000000E+00  z~  Value, step then link for p
 1.0000000E-05  Tolerance for Convergence (+ for ABS, - for REL)
          5000  Maximum # of function calls (simplex) or iterations (Marquardt)
            20  Terminal output frequency
            10  File output frequency
   runs/my.vlg  Name of output file
 2.0000000E-01  Step size reduction fraction
