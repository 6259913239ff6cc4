# The Rasch model by eRm on a table of answers: erm.R ANSWERS.csv OUT.csv TIMES.txt
# ANSWERS.csv: one row an attempt, one column a task, 1 right, 0 wrong, empty not presented.
# OUT.csv: per task the difficulty (eRm's easiness with the sign turned), its standard error and
# the item fit of itemfit(person.parameter()). TIMES.txt: seconds of RM() and of the fit.
args <- commandArgs(trailingOnly = TRUE)
suppressPackageStartupMessages(library(eRm))
x <- as.matrix(read.csv(args[1], header = FALSE, na.strings = ""))
t0 <- proc.time()[["elapsed"]]
m <- RM(x)
t1 <- proc.time()[["elapsed"]]
f <- suppressWarnings(itemfit(person.parameter(m)))
t2 <- proc.time()[["elapsed"]]
out <- data.frame(difficulty = -m$betapar, se = m$se.beta, infit = f$i.infitMSQ, outfit = f$i.outfitMSQ,
                  infitT = f$i.infitZ, outfitT = f$i.outfitZ)
write.csv(out, args[2], row.names = FALSE)
cat(sprintf("%.6f %.6f\n", t1 - t0, t2 - t1), file = args[3])
