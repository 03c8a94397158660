             5  Number of parameters
 1.0000000E+00   0.0000000E+00  ~~  Value, step then link for Error distribution, eggs random (1 = binomial)
-1.2345679E-02   1.0000000E-03  AB  Value, step then link for Overdispersion, eggs
 1.2345678E+05  -5.0000000E-01   A  Value, step then link for Age at laying
-1.234568E-100  2.5000000E-200  AB  Value, step then link for Weibull Alpha
 0.0000000E+00  -3.000000E-150  ~~  Value, step then link for 
-1.0000000E-04  Tolerance for Convergence (+ for ABS, - for REL)
          9999  Maximum # of function calls (simplex) or iterations (Marquardt)
            10  Terminal output frequency
             0  File output frequency
  minimize.vlg  Name of output file
 1.0000000E-01  Step size reduction fraction
