<?xml version="1.0" encoding="UTF-8"?>
<!--
  The objective lens of the first microscope configuration. Every key is
  an element; it carries the stored text as its value, or no value when
  the lens does not store it.
-->
<xsl:stylesheet version="1.0"
    xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
    xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance"
    xmlns:external="http://www.vordal.org/xslt/extension"
    xmlns:commonimage="http://www.vordal.org/zem/model/commonimage"
    xmlns:opticalelement="http://www.vordal.org/zem/model/opticalelement"
    exclude-result-prefixes="external commonimage opticalelement">

  <xsl:output method="xml" encoding="UTF-8"/>

  <xsl:template match="/">
    <xsl:variable name="lenses" select="(//commonimage:microscopeConfiguration)[1]/commonimage:objectiveLens"/>
    <Result>
      <element key="name">
        <xsl:for-each select="($lenses/opticalelement:name)[last()]">
          <value xsi:type="StringValue" value="{string(.)}"/>
        </xsl:for-each>
      </element>
      <element key="magnification">
        <xsl:for-each select="($lenses/opticalelement:magnification)[last()]">
          <value xsi:type="DoubleValue" value="{string(.)}"/>
        </xsl:for-each>
      </element>
      <element key="immersion">
        <xsl:for-each select="($lenses/opticalelement:immersion)[last()]">
          <value xsi:type="StringValue" value="{string(.)}"/>
        </xsl:for-each>
      </element>
      <element key="na">
        <xsl:for-each select="($lenses/opticalelement:naValue)[last()]">
          <value xsi:type="DoubleValue" value="{string(.)}"/>
        </xsl:for-each>
      </element>
      <element key="wd">
        <xsl:for-each select="($lenses/opticalelement:wdValue)[last()]">
          <value xsi:type="DoubleValue" value="{string(.)}"/>
        </xsl:for-each>
      </element>
      <element key="refraction">
        <xsl:for-each select="($lenses/opticalelement:refraction)[last()]">
          <value xsi:type="DoubleValue" value="{string(.)}"/>
        </xsl:for-each>
      </element>
    </Result>
  </xsl:template>
</xsl:stylesheet>
