            34  Number of parameters
 1.0000000E+00   0.0000000E+00  ~~  Value, step then link for parameter 1
 1.0000000E+00   0.0000000E+00  ~~  Value, step then link for parameter 2
 2.0000000E+00   0.0000000E+00  ~~  Value, step then link for parameter 3
 2.0000000E+00   0.0000000E+00  ~~  Value, step then link for parameter 4
 2.0000000E-01   2.0000000E-02  ~~  Value, step then link for parameter 5
 5.0000000E-02   5.0000000E-03  ~~  Value, step then link for parameter 6
 3.0000000E-01   3.0000000E-02  ~~  Value, step then link for parameter 7
 2.0000000E-02   2.0000000E-03  ~~  Value, step then link for parameter 8
 2.5000000E+01   0.0000000E+00  ~~  Value, step then link for parameter 9
 1.5000000E+01   0.0000000E+00  ~~  Value, step then link for parameter 10
 3.0000000E-01   3.0000000E-02  ~~  Value, step then link for parameter 11
 1.0000000E-01   1.0000000E-02  ~~  Value, step then link for parameter 12
 2.0000000E-01   2.0000000E-02  ~~  Value, step then link for parameter 13
 5.0000000E-02   5.0000000E-03  ~~  Value, step then link for parameter 14
 2.0000000E-02   2.0000000E-03  ~~  Value, step then link for parameter 15
 1.2000000E+00   1.2000000E-01  ~~  Value, step then link for parameter 16
 3.0000000E-02   3.0000000E-03  ~~  Value, step then link for parameter 17
 9.0000000E-01   9.0000000E-02  ~~  Value, step then link for parameter 18
 5.0000000E-02   5.0000000E-03  ~~  Value, step then link for parameter 19
 1.0000000E+00   1.0000000E-01  ~~  Value, step then link for parameter 20
 4.0000000E-02   4.0000000E-03  ~~  Value, step then link for parameter 21
 1.1000000E+00   1.1000000E-01  ~~  Value, step then link for parameter 22
 0.0000000E+00   0.0000000E+00  ~~  Value, step then link for parameter 23
 0.0000000E+00   0.0000000E+00  ~~  Value, step then link for parameter 24
 0.0000000E+00   0.0000000E+00  ~~  Value, step then link for parameter 25
 0.0000000E+00   0.0000000E+00  ~~  Value, step then link for parameter 26
 0.0000000E+00   0.0000000E+00  ~~  Value, step then link for parameter 27
 0.0000000E+00   0.0000000E+00  ~~  Value, step then link for parameter 28
 0.0000000E+00   0.0000000E+00  ~~  Value, step then link for parameter 29
 0.0000000E+00   0.0000000E+00  ~~  Value, step then link for parameter 30
 0.0000000E+00   0.0000000E+00  ~~  Value, step then link for parameter 31
 0.0000000E+00   0.0000000E+00  ~~  Value, step then link for parameter 32
 0.0000000E+00   0.0000000E+00  ~~  Value, step then link for parameter 33
 0.0000000E+00   0.0000000E+00  ~~  Value, step then link for parameter 34
 1.0000000E-05  Tolerance for Convergence (+ for ABS, - for REL)
          9999  Maximum number of iterations
            10  Terminal output frequency
             0  File output frequency
minimize.vlg    Log file name
 1.0000000E-01  Step reduction fraction
