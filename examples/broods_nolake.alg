            46  Number of parameters
 1.0000000E+00   0.0000000E+00  ~~  Value, step then link for Error dist'n for eggs      (random mortality):        Fix and DNE>         BI [1]
 1.0000000E+00   0.0000000E+00  ~~  Value, step then link for Error dist'n for juveniles (random mortality):        Fix and DNE>         BI [1]
 2.0000000E+00   0.0000000E+00  ~~  Value, step then link for Error dist'n for eggs      (correlated mortality):    Fix and DNE> BI [1]; BB [2]
 2.0000000E+00   0.0000000E+00  ~~  Value, step then link for Error dist'n for juveniles (correlated mortality):    Fix and DNE> BI [1]; BB [2]
 1.0000000E+00   0.0000000E+00  ~~  Value, step then link for Overdispersion Theta_NC^2 for eggs         (BB only, correlated mortality)    [0]
 0.0000000E+00   0.0000000E+00  ~~  Value, step then link for Clutch age attenuation coefficient for Theta_NC^2 (BB only, v_N)              [0]
 1.0000000E+00   0.0000000E+00  ~~  Value, step then link for Overdispersion Theta_BC^2 for juveniles    (BB only, correlated mortality)    [0]
 0.0000000E+00   0.0000000E+00  ~~  Value, step then link for Brood age attenuation coefficient for Theta_BC^2 (BB only, v_B)               [0]
-2.5000000E+01   0.0000000E+00  ~~  Value, step then link for Age @ laying (I, a negative number of days prior to hatch day) Fix and DNE    [0]
 0.0000000E+00   0.0000000E+00  ~~  Value, step then link for Age @ fledge (D, a positive number of days after hatch day) Fix and DNE       [0]
 3.9000000E-01   3.0000000E-02  ~~  Value, step then link for Probability a clutch experiences correlated mortality at lay date (c_N)       [0]
 0.0000000E+00   0.0000000E+00  ~~  Value, step then link for DO NOT ESTIMATE (MUST=0) Clutch age attenuation coefficient (f_N)
 8.8000000E-01   2.0000000E-02  ~~  Value, step then link for Probability a brood experiences correlated mortality at hatch date (c_B)      [0]
 2.1000000E-02   5.0000000E-03  ~~  Value, step then link for Brood age attenuation coefficient for correlated mortality (f_B)              [0]
 1.8000000E-02   2.0000000E-03  ~~  Value, step then link for Weibull Alpha_NR for egg survival to hatch (random mortality)                 [0]
 1.0000000E+00   0.0000000E+00  ~~  Value, step then link for DO NOT ESTIMATE (MUST=1) Weibull parameter Beta_NR
 8.7000000E-02   3.0000000E-03  ~~  Value, step then link for Weibull Alpha_BR for juvenile survival     (random mortality)                 [0]
 8.9000000E-01   9.0000000E-02  ~~  Value, step then link for Weibull Beta_BR  for juvenile survival     (random mortality)                 [1]
 2.2000000E-02   5.0000000E-03  ~~  Value, step then link for Weibull Alpha_NC for egg survival to hatch (correlated mortality)             [0]
 1.0000000E+00   0.0000000E+00  ~~  Value, step then link for DO NOT ESTIMATE (MUST=1) Weibull parameter Beta_NC
 2.5000000E-03   4.0000000E-03  ~~  Value, step then link for Weibull Alpha_BC for juvenile survival     (correlated mortality)             [0]
 1.3000000E+00   1.1000000E-01  ~~  Value, step then link for Weibull Beta_BC  for juvenile survival     (correlated mortality)             [1]
 0.0000000E+00   0.0000000E+00  ~~  Value, step then link for Zeta_BR(01) (on Alpha_BR): E[brood size@hatch] (brood random mortality)       [0]
 0.0000000E+00   0.0000000E+00  ~~  Value, step then link for Zeta_BR(02) (on Alpha_BR): Hatch date          (brood random mortality)       [0]
 0.0000000E+00   0.0000000E+00  ~~  Value, step then link for Gamma_BR(01) (on Beta_BR): E[brood size@hatch] (brood random mortality)       [0]
 0.0000000E+00   0.0000000E+00  ~~  Value, step then link for Gamma_BR(02) (on Beta_BR): Hatch date          (brood random mortality)       [0]
 0.0000000E+00   0.0000000E+00  ~~  Value, step then link for Zeta_BC(01) (on Alpha_BC): E[brood size@hatch] (brood correlated mortality)   [0]
 0.0000000E+00   0.0000000E+00  ~~  Value, step then link for Zeta_BC(02) (on Alpha_BC): Hatch date          (brood correlated mortality)   [0]
 0.0000000E+00   0.0000000E+00  ~~  Value, step then link for Gamma_BC(01) (on Beta_BC): E[brood size@hatch] (brood correlated mortality)   [0]
 0.0000000E+00   0.0000000E+00  ~~  Value, step then link for Gamma_BC(02) (on Beta_BC): Hatch date          (brood correlated mortality)   [0]
 0.0000000E+00   0.0000000E+00  ~~  Value, step then link for Zeta_BR(03) (on Alpha_BR): Brood covariate 01 (random mortality)    Lake_Prod [0]
 0.0000000E+00   0.0000000E+00  ~~  Value, step then link for Zeta_BC(03) (on Alpha_BC): Brood covariate 01 (corr'd mortality)    Lake_Prod [0]
 0.0000000E+00   0.0000000E+00  ~~  Value, step then link for Gamma_BR(03) (on Beta_BR): Brood covariate 01 (random mortality)    Lake_Prod [0]
 0.0000000E+00   0.0000000E+00  ~~  Value, step then link for Gamma_BC(03) (on Beta_BC): Brood covariate 01 (corr'd mortality)    Lake_Prod [0]
 0.0000000E+00   0.0000000E+00  ~~  Value, step then link for Interaction term coefficients Zeta_BR(01) x  Zeta_BR(02)                      [0]
 0.0000000E+00   0.0000000E+00  ~~  Value, step then link for Interaction term coefficients Gamma_BR(01) x Gamma_BR(02)                     [0]
 0.0000000E+00   0.0000000E+00  ~~  Value, step then link for Interaction term coefficients  Zeta_BC(01) x  Zeta_BC(02)                     [0]
 0.0000000E+00   0.0000000E+00  ~~  Value, step then link for Interaction term coefficients Gamma_BC(01) x Gamma_BC(02)                     [0]
 0.0000000E+00   0.0000000E+00  ~~  Value, step then link for Interaction term coefficients  Zeta_BR(01) x  Zeta_BR(03)           Lake_Prod [0]
 0.0000000E+00   0.0000000E+00  ~~  Value, step then link for Interaction term coefficients  Zeta_BR(02) x  Zeta_BR(03)           Lake_Prod [0]
 0.0000000E+00   0.0000000E+00  ~~  Value, step then link for Interaction term coefficients Gamma_BR(01) x Gamma_BR(03)           Lake_Prod [0]
 0.0000000E+00   0.0000000E+00  ~~  Value, step then link for Interaction term coefficients Gamma_BR(02) x Gamma_BR(03)           Lake_Prod [0]
 0.0000000E+00   0.0000000E+00  ~~  Value, step then link for Interaction term coefficients  Zeta_BC(01) x  Zeta_BC(03)           Lake_Prod [0]
 0.0000000E+00   0.0000000E+00  ~~  Value, step then link for Interaction term coefficients  Zeta_BC(02) x  Zeta_BC(03)           Lake_Prod [0]
 0.0000000E+00   0.0000000E+00  ~~  Value, step then link for Interaction term coefficients Gamma_BC(01) x Gamma_BC(03)           Lake_Prod [0]
 0.0000000E+00   0.0000000E+00  ~~  Value, step then link for Interaction term coefficients Gamma_BC(02) x Gamma_BC(03)           Lake_Prod [0]
 1.0000000E-05  Tolerance for Convergence (+ for ABS, - for REL)
          9999  Maximum # of function calls (simplex) or iterations (Marquardt)
            10  Terminal output frequency
             0  File output frequency
minimize.vlg    Name of output file
 1.0000000E-01  Step size reduction fraction
